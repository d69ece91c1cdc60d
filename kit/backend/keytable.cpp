// The key table of a PC keyboard BIOS (with the enhanced 101/102-key
// keyboard's extra codes, such as F11 and F12), indexed by USB HID usage.
//
// Each key has four entries, as the BIOS keeps them: plain, with Shift, with
// Ctrl and with Alt. Alt wins over Ctrl and Ctrl over Shift, as in the BIOS's
// own order of checks. The grey cursor keys give the same extended codes as
// the keypad's, with 0 rather than the enhanced keyboard's E0h as the key byte,
// since the kit's keystrokes say "no character" with 0.
#include "backend/keytable.h"

#include <array>
#include <cstring>

namespace kit {
namespace {

using Code = uint16_t;  // key | aux << 8, or kNone
constexpr Code kNone = 0xFFFF;
constexpr Code ch(int c) { return static_cast<Code>(c); }        // a character
constexpr Code ext(int a) { return static_cast<Code>(a << 8); }  // an extended code

struct Entry {
  uint16_t usage;
  Code plain, shift, ctrl, alt;
};

// Keys whose codes do not depend on a lock key. Letters and the keypad are
// handled beside this table because Caps Lock and Num Lock change them.
constexpr Entry kKeys[] = {
    // The digit row. Ctrl+2 gives the NUL character (key 0, aux 3), Ctrl+6
    // the record separator and Ctrl+- the unit separator; Alt+digit gives
    // the codes 120 to 131 that programs read as Alt+1 .. Alt+=.
    {hid::kDigit1, ch('1'), ch('!'), kNone, ext(120)},
    {hid::kDigit2, ch('2'), ch('@'), ext(3), ext(121)},
    {hid::kDigit3, ch('3'), ch('#'), kNone, ext(122)},
    {hid::kDigit4, ch('4'), ch('$'), kNone, ext(123)},
    {hid::kDigit5, ch('5'), ch('%'), kNone, ext(124)},
    {hid::kDigit6, ch('6'), ch('^'), ch(30), ext(125)},
    {hid::kDigit7, ch('7'), ch('&'), kNone, ext(126)},
    {hid::kDigit8, ch('8'), ch('*'), kNone, ext(127)},
    {hid::kDigit9, ch('9'), ch('('), kNone, ext(128)},
    {hid::kDigit0, ch('0'), ch(')'), kNone, ext(129)},
    {hid::kMinus, ch('-'), ch('_'), ch(31), ext(130)},
    {hid::kEqual, ch('='), ch('+'), kNone, ext(131)},
    // Punctuation; with Alt each gives its key's scan code.
    {hid::kBracketLeft, ch('['), ch('{'), ch(27), ext(26)},
    {hid::kBracketRight, ch(']'), ch('}'), ch(29), ext(27)},
    {hid::kBackslash, ch('\\'), ch('|'), ch(28), ext(43)},
    {hid::kIntlBackslash, ch('\\'), ch('|'), ch(28), kNone},
    {hid::kSemicolon, ch(';'), ch(':'), kNone, ext(39)},
    {hid::kQuote, ch('\''), ch('"'), kNone, ext(40)},
    {hid::kBackquote, ch('`'), ch('~'), kNone, ext(41)},
    {hid::kComma, ch(','), ch('<'), kNone, ext(51)},
    {hid::kPeriod, ch('.'), ch('>'), kNone, ext(52)},
    {hid::kSlash, ch('/'), ch('?'), kNone, ext(53)},
    // Control characters. Ctrl+Enter is line feed, Ctrl+Backspace DEL,
    // Shift+Tab the back-tab code 15.
    {hid::kSpace, ch(' '), ch(' '), ch(' '), ch(' ')},
    {hid::kEnter, ch(13), ch(13), ch(10), ext(28)},
    {hid::kEscape, ch(27), ch(27), ch(27), ext(1)},
    {hid::kBackspace, ch(8), ch(8), ch(127), ext(14)},
    {hid::kTab, ch(9), ext(15), ext(148), ext(165)},
    // Function keys: F1-F10 are 59-68 plain, 84-93 with Shift, 94-103 with
    // Ctrl, 104-113 with Alt; F11 and F12 came later and sit at 133-140.
    {hid::kF1, ext(59), ext(84), ext(94), ext(104)},
    {hid::kF2, ext(60), ext(85), ext(95), ext(105)},
    {hid::kF3, ext(61), ext(86), ext(96), ext(106)},
    {hid::kF4, ext(62), ext(87), ext(97), ext(107)},
    {hid::kF5, ext(63), ext(88), ext(98), ext(108)},
    {hid::kF6, ext(64), ext(89), ext(99), ext(109)},
    {hid::kF7, ext(65), ext(90), ext(100), ext(110)},
    {hid::kF8, ext(66), ext(91), ext(101), ext(111)},
    {hid::kF9, ext(67), ext(92), ext(102), ext(112)},
    {hid::kF10, ext(68), ext(93), ext(103), ext(113)},
    {hid::kF11, ext(133), ext(135), ext(137), ext(139)},
    {hid::kF12, ext(134), ext(136), ext(138), ext(140)},
    // The grey cursor keys. Shift leaves them as they are.
    {hid::kHome, ext(71), ext(71), ext(119), ext(151)},
    {hid::kArrowUp, ext(72), ext(72), ext(141), ext(152)},
    {hid::kPageUp, ext(73), ext(73), ext(132), ext(153)},
    {hid::kArrowLeft, ext(75), ext(75), ext(115), ext(155)},
    {hid::kArrowRight, ext(77), ext(77), ext(116), ext(157)},
    {hid::kEnd, ext(79), ext(79), ext(117), ext(159)},
    {hid::kArrowDown, ext(80), ext(80), ext(145), ext(160)},
    {hid::kPageDown, ext(81), ext(81), ext(118), ext(161)},
    {hid::kInsert, ext(82), ext(82), ext(146), ext(162)},
    {hid::kDelete, ext(83), ext(83), ext(147), ext(163)},
    // The keypad's operators do not depend on Num Lock.
    {hid::kNumpadDivide, ch('/'), ch('/'), ext(149), ext(164)},
    {hid::kNumpadMultiply, ch('*'), ch('*'), ext(150), ext(55)},
    {hid::kNumpadSubtract, ch('-'), ch('-'), ext(142), ext(74)},
    {hid::kNumpadAdd, ch('+'), ch('+'), ext(144), ext(78)},
    {hid::kNumpadEnter, ch(13), ch(13), ch(10), ext(166)},
};

// The keypad's number keys: a digit (or the point) when Num Lock is on and
// Shift is up, or Num Lock is off and Shift is down; otherwise the cursor
// code printed on the key. Keypad 5 has no cursor meaning and gives 76.
struct KeypadEntry {
  uint16_t usage;
  char digit;
  Code cursor, ctrl;
};
constexpr KeypadEntry kKeypad[] = {
    {hid::kNumpad7, '7', ext(71), ext(119)},       {hid::kNumpad8, '8', ext(72), ext(141)},
    {hid::kNumpad9, '9', ext(73), ext(132)},       {hid::kNumpad4, '4', ext(75), ext(115)},
    {hid::kNumpad5, '5', ext(76), ext(143)},       {hid::kNumpad6, '6', ext(77), ext(116)},
    {hid::kNumpad1, '1', ext(79), ext(117)},       {hid::kNumpad2, '2', ext(80), ext(145)},
    {hid::kNumpad3, '3', ext(81), ext(118)},       {hid::kNumpad0, '0', ext(82), ext(146)},
    {hid::kNumpadDecimal, '.', ext(83), ext(147)},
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

bool is_fullscreen_toggle(uint16_t usage, unsigned modifiers) {
  return (modifiers & keymod::kAlt) && (usage == hid::kEnter || usage == hid::kNumpadEnter);
}

// Ctrl+Alt with a letter: a PC BIOS gives the program no more than Alt with
// that letter, and DOS programs left Ctrl+Alt to the hot keys of resident
// utilities, so no program waits for these two.
DisplayKey display_key(uint16_t usage, unsigned modifiers) {
  if (is_fullscreen_toggle(usage, modifiers)) return DisplayKey::fullscreen;
  if ((modifiers & keymod::kCtrl) && (modifiers & keymod::kAlt) && !(modifiers & keymod::kHost)) {
    if (usage == hid::kKeyS) return DisplayKey::screenshot;
    if (usage == hid::kKeyR) return DisplayKey::recording;
  }
  return DisplayKey::none;
}

std::optional<BiosKey> bios_keystroke(uint16_t usage, uint32_t typed, unsigned modifiers) {
  // Keys held with the host's own modifier (Super / Windows / Command)
  // belong to the host.
  if (modifiers & keymod::kHost) return std::nullopt;
  if (display_key(usage, modifiers) != DisplayKey::none) return std::nullopt;
  const bool alt = modifiers & keymod::kAlt;
  const bool ctrl = modifiers & keymod::kCtrl;
  const bool shift = modifiers & keymod::kShift;

  if (usage >= hid::kKeyA && usage <= hid::kKeyZ) {
    const int letter = usage - hid::kKeyA;
    if (alt) return BiosKey{0, kLetterScanCodes[letter]};
    if (ctrl) return BiosKey{static_cast<uint8_t>(letter + 1), 0};  // Ctrl+A = 1 .. Ctrl+Z = 26
    // Caps Lock swaps the case of letters only.
    const bool upper = shift != static_cast<bool>(modifiers & keymod::kCapsLock);
    return BiosKey{static_cast<uint8_t>((upper ? 'A' : 'a') + letter), 0};
  }

  for (const KeypadEntry &k : kKeypad) {
    if (k.usage != usage) continue;
    // Alt with keypad digits composes a character code in the BIOS; this
    // kit does not offer that, so they give nothing.
    if (alt) return std::nullopt;
    if (ctrl) return to_key(k.ctrl);
    const bool digits = shift != static_cast<bool>(modifiers & keymod::kNumLock);
    return digits ? to_key(ch(k.digit)) : to_key(k.cursor);
  }

  for (const Entry &e : kKeys) {
    if (e.usage != usage) continue;
    return to_key(alt ? e.alt : ctrl ? e.ctrl : shift ? e.shift : e.plain);
  }

  // A key the US layout lacks but that the host maps to a printable
  // character still gives that character.
  if (usage == hid::kUnknown && !alt && !ctrl && typed >= 32 && typed < 127)
    return BiosKey{static_cast<uint8_t>(typed), 0};
  return std::nullopt;
}

uint16_t usage_from_code_name(const char *name) {
  struct Named {
    const char *name;
    uint16_t usage;
  };
#define KIT_KEY_NAMED(name, usage) {#name, usage},
  static constexpr Named kNamed[] = {KIT_KEY_USAGES(KIT_KEY_NAMED)};
#undef KIT_KEY_NAMED
  if (!name) return hid::kUnknown;
  for (const Named &n : kNamed)
    if (std::strcmp(n.name, name) == 0) return n.usage;
  return hid::kUnknown;
}

}  // namespace kit
