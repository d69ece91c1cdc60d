// The key table of a PC keyboard BIOS (with the enhanced 101/102-key
// keyboard's extra codes, such as F11 and F12), indexed by SDL scancode.
//
// Each key has four entries, as the BIOS keeps them: plain, with Shift, with
// Ctrl and with Alt. Alt wins over Ctrl and Ctrl over Shift, as in the BIOS's
// own order of checks. The grey cursor keys give the same extended codes as
// the keypad's, with 0 rather than the enhanced keyboard's E0h as the key byte,
// since the kit's keystrokes say "no character" with 0.
#include "keymap.h"

#include <array>

namespace kit {
namespace {

using Code = uint16_t;  // key | aux << 8, or kNone
constexpr Code kNone = 0xFFFF;
constexpr Code ch(int c) { return static_cast<Code>(c); }        // a character
constexpr Code ext(int a) { return static_cast<Code>(a << 8); }  // an extended code

struct Entry {
  SDL_Scancode scancode;
  Code plain, shift, ctrl, alt;
};

// Keys whose codes do not depend on a lock key. Letters and the keypad are
// handled beside this table because Caps Lock and Num Lock change them.
constexpr Entry kKeys[] = {
    // The digit row. Ctrl+2 gives the NUL character (key 0, aux 3), Ctrl+6
    // the record separator and Ctrl+- the unit separator; Alt+digit gives
    // the codes 120 to 131 that programs read as Alt+1 .. Alt+=.
    {SDL_SCANCODE_1, ch('1'), ch('!'), kNone, ext(120)},
    {SDL_SCANCODE_2, ch('2'), ch('@'), ext(3), ext(121)},
    {SDL_SCANCODE_3, ch('3'), ch('#'), kNone, ext(122)},
    {SDL_SCANCODE_4, ch('4'), ch('$'), kNone, ext(123)},
    {SDL_SCANCODE_5, ch('5'), ch('%'), kNone, ext(124)},
    {SDL_SCANCODE_6, ch('6'), ch('^'), ch(30), ext(125)},
    {SDL_SCANCODE_7, ch('7'), ch('&'), kNone, ext(126)},
    {SDL_SCANCODE_8, ch('8'), ch('*'), kNone, ext(127)},
    {SDL_SCANCODE_9, ch('9'), ch('('), kNone, ext(128)},
    {SDL_SCANCODE_0, ch('0'), ch(')'), kNone, ext(129)},
    {SDL_SCANCODE_MINUS, ch('-'), ch('_'), ch(31), ext(130)},
    {SDL_SCANCODE_EQUALS, ch('='), ch('+'), kNone, ext(131)},
    // Punctuation; with Alt each gives its key's scan code.
    {SDL_SCANCODE_LEFTBRACKET, ch('['), ch('{'), ch(27), ext(26)},
    {SDL_SCANCODE_RIGHTBRACKET, ch(']'), ch('}'), ch(29), ext(27)},
    {SDL_SCANCODE_BACKSLASH, ch('\\'), ch('|'), ch(28), ext(43)},
    {SDL_SCANCODE_NONUSBACKSLASH, ch('\\'), ch('|'), ch(28), kNone},
    {SDL_SCANCODE_SEMICOLON, ch(';'), ch(':'), kNone, ext(39)},
    {SDL_SCANCODE_APOSTROPHE, ch('\''), ch('"'), kNone, ext(40)},
    {SDL_SCANCODE_GRAVE, ch('`'), ch('~'), kNone, ext(41)},
    {SDL_SCANCODE_COMMA, ch(','), ch('<'), kNone, ext(51)},
    {SDL_SCANCODE_PERIOD, ch('.'), ch('>'), kNone, ext(52)},
    {SDL_SCANCODE_SLASH, ch('/'), ch('?'), kNone, ext(53)},
    // Control characters. Ctrl+Enter is line feed, Ctrl+Backspace DEL,
    // Shift+Tab the back-tab code 15.
    {SDL_SCANCODE_SPACE, ch(' '), ch(' '), ch(' '), ch(' ')},
    {SDL_SCANCODE_RETURN, ch(13), ch(13), ch(10), ext(28)},
    {SDL_SCANCODE_ESCAPE, ch(27), ch(27), ch(27), ext(1)},
    {SDL_SCANCODE_BACKSPACE, ch(8), ch(8), ch(127), ext(14)},
    {SDL_SCANCODE_TAB, ch(9), ext(15), ext(148), ext(165)},
    // Function keys: F1-F10 are 59-68 plain, 84-93 with Shift, 94-103 with
    // Ctrl, 104-113 with Alt; F11 and F12 came later and sit at 133-140.
    {SDL_SCANCODE_F1, ext(59), ext(84), ext(94), ext(104)},
    {SDL_SCANCODE_F2, ext(60), ext(85), ext(95), ext(105)},
    {SDL_SCANCODE_F3, ext(61), ext(86), ext(96), ext(106)},
    {SDL_SCANCODE_F4, ext(62), ext(87), ext(97), ext(107)},
    {SDL_SCANCODE_F5, ext(63), ext(88), ext(98), ext(108)},
    {SDL_SCANCODE_F6, ext(64), ext(89), ext(99), ext(109)},
    {SDL_SCANCODE_F7, ext(65), ext(90), ext(100), ext(110)},
    {SDL_SCANCODE_F8, ext(66), ext(91), ext(101), ext(111)},
    {SDL_SCANCODE_F9, ext(67), ext(92), ext(102), ext(112)},
    {SDL_SCANCODE_F10, ext(68), ext(93), ext(103), ext(113)},
    {SDL_SCANCODE_F11, ext(133), ext(135), ext(137), ext(139)},
    {SDL_SCANCODE_F12, ext(134), ext(136), ext(138), ext(140)},
    // The grey cursor keys. Shift leaves them as they are.
    {SDL_SCANCODE_HOME, ext(71), ext(71), ext(119), ext(151)},
    {SDL_SCANCODE_UP, ext(72), ext(72), ext(141), ext(152)},
    {SDL_SCANCODE_PAGEUP, ext(73), ext(73), ext(132), ext(153)},
    {SDL_SCANCODE_LEFT, ext(75), ext(75), ext(115), ext(155)},
    {SDL_SCANCODE_RIGHT, ext(77), ext(77), ext(116), ext(157)},
    {SDL_SCANCODE_END, ext(79), ext(79), ext(117), ext(159)},
    {SDL_SCANCODE_DOWN, ext(80), ext(80), ext(145), ext(160)},
    {SDL_SCANCODE_PAGEDOWN, ext(81), ext(81), ext(118), ext(161)},
    {SDL_SCANCODE_INSERT, ext(82), ext(82), ext(146), ext(162)},
    {SDL_SCANCODE_DELETE, ext(83), ext(83), ext(147), ext(163)},
    // The keypad's operators do not depend on Num Lock.
    {SDL_SCANCODE_KP_DIVIDE, ch('/'), ch('/'), ext(149), ext(164)},
    {SDL_SCANCODE_KP_MULTIPLY, ch('*'), ch('*'), ext(150), ext(55)},
    {SDL_SCANCODE_KP_MINUS, ch('-'), ch('-'), ext(142), ext(74)},
    {SDL_SCANCODE_KP_PLUS, ch('+'), ch('+'), ext(144), ext(78)},
    {SDL_SCANCODE_KP_ENTER, ch(13), ch(13), ch(10), ext(166)},
};

// The keypad's number keys: a digit (or the point) when Num Lock is on and
// Shift is up, or Num Lock is off and Shift is down; otherwise the cursor
// code printed on the key. Keypad 5 has no cursor meaning and gives 76.
struct KeypadEntry {
  SDL_Scancode scancode;
  char digit;
  Code cursor, ctrl;
};
constexpr KeypadEntry kKeypad[] = {
    {SDL_SCANCODE_KP_7, '7', ext(71), ext(119)},  {SDL_SCANCODE_KP_8, '8', ext(72), ext(141)},
    {SDL_SCANCODE_KP_9, '9', ext(73), ext(132)},  {SDL_SCANCODE_KP_4, '4', ext(75), ext(115)},
    {SDL_SCANCODE_KP_5, '5', ext(76), ext(143)},  {SDL_SCANCODE_KP_6, '6', ext(77), ext(116)},
    {SDL_SCANCODE_KP_1, '1', ext(79), ext(117)},  {SDL_SCANCODE_KP_2, '2', ext(80), ext(145)},
    {SDL_SCANCODE_KP_3, '3', ext(81), ext(118)},  {SDL_SCANCODE_KP_0, '0', ext(82), ext(146)},
    {SDL_SCANCODE_KP_PERIOD, '.', ext(83), ext(147)},
};

// The PC scan codes of the letters A to Z, which Alt+letter gives.
constexpr std::array<uint8_t, 26> kLetterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
};

std::optional<BiosKey> to_key(Code code) {
  if (code == kNone) return std::nullopt;
  return BiosKey{static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8)};
}

}  // namespace

bool is_fullscreen_toggle(SDL_Scancode scancode, uint16_t modifiers) {
  return (modifiers & KMOD_ALT) &&
         (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER);
}

std::optional<BiosKey> bios_keystroke(SDL_Scancode scancode, SDL_Keycode keycode,
                                      uint16_t modifiers) {
  // Keys held with the host's own modifier (Super / Windows / Command)
  // belong to the host.
  if (modifiers & KMOD_GUI) return std::nullopt;
  if (is_fullscreen_toggle(scancode, modifiers)) return std::nullopt;
  const bool alt = modifiers & KMOD_ALT;
  const bool ctrl = modifiers & KMOD_CTRL;
  const bool shift = modifiers & KMOD_SHIFT;

  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    const int letter = scancode - SDL_SCANCODE_A;
    if (alt) return BiosKey{0, kLetterScanCodes[letter]};
    if (ctrl) return BiosKey{static_cast<uint8_t>(letter + 1), 0};  // Ctrl+A = 1 .. Ctrl+Z = 26
    // Caps Lock swaps the case of letters only.
    const bool upper = shift != static_cast<bool>(modifiers & KMOD_CAPS);
    return BiosKey{static_cast<uint8_t>((upper ? 'A' : 'a') + letter), 0};
  }

  for (const KeypadEntry &k : kKeypad) {
    if (k.scancode != scancode) continue;
    // Alt with keypad digits composes a character code in the BIOS; this
    // kit does not offer that, so they give nothing.
    if (alt) return std::nullopt;
    if (ctrl) return to_key(k.ctrl);
    const bool digits = shift != static_cast<bool>(modifiers & KMOD_NUM);
    return digits ? to_key(ch(k.digit)) : to_key(k.cursor);
  }

  for (const Entry &e : kKeys) {
    if (e.scancode != scancode) continue;
    return to_key(alt ? e.alt : ctrl ? e.ctrl : shift ? e.shift : e.plain);
  }

  // A key the US layout lacks but that the host maps to a printable
  // character still gives that character.
  if (scancode == SDL_SCANCODE_UNKNOWN && !alt && !ctrl && keycode >= 32 && keycode < 127)
    return BiosKey{static_cast<uint8_t>(keycode), 0};
  return std::nullopt;
}

}  // namespace kit
