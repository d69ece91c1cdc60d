// Host key presses to BIOS keystrokes, and the keyboard's own repeat.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "keymap.h"
#include "typematic.h"

namespace kit {
namespace {

// Checks two pieces the window relies on: the translation of one host key press into the BIOS
// keystroke a program reads, and the timing of a held key's repeat. The translation is driven from
// a table of presses, each compared with its expected keystroke as text, and a smaller table
// checks which presses switch fullscreen. The repeat tests hand Typematic its times as plain
// numbers, so nothing sleeps and the results do not depend on the machine's speed. Within a repeat
// test the order of calls matters, because each query uses up the repeats that have come due.
constexpr uint16_t kShift = KMOD_LSHIFT, kCtrl = KMOD_LCTRL, kAlt = KMOD_LALT;

// One row of the keystroke table. The keycode stands last because it has a default: most rows
// leave it out, and so also check that the key's position is enough without a host character.
struct Case {
  // Printed when the row fails, the only thing that tells one row from another in the output.
  const char *what;
  SDL_Scancode scancode;
  // SDL modifier bits in force during the press, 0 for none. The k constants are the left-hand
  // keys; rows for the right-hand ones name the KMOD_R bits themselves.
  uint16_t modifiers;
  // An empty optional means the press must give no keystroke at all, which differs from a
  // keystroke of (0, code).
  std::optional<BiosKey> want;
  SDL_Keycode keycode = SDLK_UNKNOWN;  // what the host's layout makes of the key
};

// A character keystroke carries its code in key and 0 in aux: chr('a') is {97, 0}.
std::optional<BiosKey> chr(int c) { return BiosKey{static_cast<uint8_t>(c), 0}; }
// An extended keystroke is the reverse, 0 in key and the code in aux: ext(72), for Up, is {0, 72}.
// The zero in key is what tells it from the character with code 72, 'H'.
std::optional<BiosKey> ext(int code) { return BiosKey{0, static_cast<uint8_t>(code)}; }
const std::optional<BiosKey> nothing = std::nullopt;

// Turns a keystroke into text, so that a failed comparison prints readable values. Different
// keystrokes give different texts, so comparing the texts is as strict as comparing the fields.
std::string show(const std::optional<BiosKey> &k) {
  if (!k) return "nothing";
  // std::to_string takes the bytes as integers, so chr('a') shows as (97, 0) and control codes
  // stay readable.
  return "(" + std::to_string(k->key) + ", " + std::to_string(k->aux) + ")";
}

TEST(SdlKeymap, KeysGiveTheirBiosKeystrokes) {
  // Besides single keys, the rows pin down how modifiers combine: Caps Lock and Shift cancel each
  // other on a letter, Caps Lock leaves digits alone, and Alt wins over Ctrl. Ctrl with a letter
  // gives its place in the alphabet, so a is 1 and z is 26.
  const std::vector<Case> cases = {
      // Character keys: their code, and 0.
      {"a", SDL_SCANCODE_A, 0, chr('a')},
      {"Shift+a", SDL_SCANCODE_A, kShift, chr('A')},
      {"right Shift+z", SDL_SCANCODE_Z, KMOD_RSHIFT, chr('Z')},
      {"Caps Lock a", SDL_SCANCODE_A, KMOD_CAPS, chr('A')},
      {"Caps Lock Shift+a", SDL_SCANCODE_A, KMOD_CAPS | kShift, chr('a')},
      {"Caps Lock 1", SDL_SCANCODE_1, KMOD_CAPS, chr('1')},
      {"Ctrl+a", SDL_SCANCODE_A, kCtrl, chr(1)},
      {"Ctrl+Shift+c", SDL_SCANCODE_C, kCtrl | kShift, chr(3)},
      {"right Ctrl+z", SDL_SCANCODE_Z, KMOD_RCTRL, chr(26)},
      {"1", SDL_SCANCODE_1, 0, chr('1')},
      {"0", SDL_SCANCODE_0, 0, chr('0')},
      {"Shift+1", SDL_SCANCODE_1, kShift, chr('!')},
      {"Shift+2", SDL_SCANCODE_2, kShift, chr('@')},
      {"Shift+6", SDL_SCANCODE_6, kShift, chr('^')},
      {"Shift+0", SDL_SCANCODE_0, kShift, chr(')')},
      {"-", SDL_SCANCODE_MINUS, 0, chr('-')},
      {"Shift+-", SDL_SCANCODE_MINUS, kShift, chr('_')},
      {"Shift+=", SDL_SCANCODE_EQUALS, kShift, chr('+')},
      {"[", SDL_SCANCODE_LEFTBRACKET, 0, chr('[')},
      {"Shift+]", SDL_SCANCODE_RIGHTBRACKET, kShift, chr('}')},
      {"\\", SDL_SCANCODE_BACKSLASH, 0, chr('\\')},
      {"Shift+\\", SDL_SCANCODE_BACKSLASH, kShift, chr('|')},
      {"Shift+;", SDL_SCANCODE_SEMICOLON, kShift, chr(':')},
      {"'", SDL_SCANCODE_APOSTROPHE, 0, chr('\'')},
      {"Shift+'", SDL_SCANCODE_APOSTROPHE, kShift, chr('"')},
      {"`", SDL_SCANCODE_GRAVE, 0, chr('`')},
      {"Shift+`", SDL_SCANCODE_GRAVE, kShift, chr('~')},
      {"Shift+,", SDL_SCANCODE_COMMA, kShift, chr('<')},
      {".", SDL_SCANCODE_PERIOD, 0, chr('.')},
      {"Shift+/", SDL_SCANCODE_SLASH, kShift, chr('?')},
      {"Enter", SDL_SCANCODE_RETURN, 0, chr(13)},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, 0, chr(13)},
      {"Ctrl+Enter", SDL_SCANCODE_RETURN, kCtrl, chr(10)},
      {"Esc", SDL_SCANCODE_ESCAPE, 0, chr(27)},
      {"Backspace", SDL_SCANCODE_BACKSPACE, 0, chr(8)},
      {"Ctrl+Backspace", SDL_SCANCODE_BACKSPACE, kCtrl, chr(127)},
      {"Tab", SDL_SCANCODE_TAB, 0, chr(9)},
      {"Space", SDL_SCANCODE_SPACE, 0, chr(32)},
      {"Shift+Space", SDL_SCANCODE_SPACE, kShift, chr(32)},
      {"keypad +", SDL_SCANCODE_KP_PLUS, 0, chr('+')},
      {"keypad *", SDL_SCANCODE_KP_MULTIPLY, KMOD_NUM, chr('*')},
      // The position counts, not the host's layout: the key right of Tab is
      // q on a French keyboard too, and the one right of T is y in Germany.
      {"AZERTY a key", SDL_SCANCODE_Q, 0, chr('q'), SDLK_a},
      {"QWERTZ z key", SDL_SCANCODE_Y, 0, chr('y'), SDLK_z},
      {"AZERTY m key", SDL_SCANCODE_SEMICOLON, kShift, chr(':'), SDLK_m},
      // A key the US layout lacks gives the host's character for it.
      {"unknown key typing #", SDL_SCANCODE_UNKNOWN, 0, chr('#'), SDLK_HASH},
      {"unknown key typing a non-ASCII letter", SDL_SCANCODE_UNKNOWN, 0, nothing, 0xE9},

      // Keys without a character: 0 and the extended code.
      {"Up", SDL_SCANCODE_UP, 0, ext(72)},
      {"PgUp", SDL_SCANCODE_PAGEUP, 0, ext(73)},
      {"Left", SDL_SCANCODE_LEFT, 0, ext(75)},
      {"Right", SDL_SCANCODE_RIGHT, 0, ext(77)},
      {"Down", SDL_SCANCODE_DOWN, 0, ext(80)},
      {"PgDn", SDL_SCANCODE_PAGEDOWN, 0, ext(81)},
      {"Ins", SDL_SCANCODE_INSERT, 0, ext(82)},
      {"Del", SDL_SCANCODE_DELETE, 0, ext(83)},
      {"Home", SDL_SCANCODE_HOME, 0, ext(71)},
      {"End", SDL_SCANCODE_END, 0, ext(79)},
      {"Shift+Up", SDL_SCANCODE_UP, kShift, ext(72)},
      {"Ctrl+Left", SDL_SCANCODE_LEFT, kCtrl, ext(115)},
      {"Ctrl+Right", SDL_SCANCODE_RIGHT, kCtrl, ext(116)},
      {"Ctrl+Home", SDL_SCANCODE_HOME, kCtrl, ext(119)},
      {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, kCtrl, ext(132)},
      {"F1", SDL_SCANCODE_F1, 0, ext(59)},
      {"F2", SDL_SCANCODE_F2, 0, ext(60)},
      {"F5", SDL_SCANCODE_F5, 0, ext(63)},
      {"F9", SDL_SCANCODE_F9, 0, ext(67)},
      {"F10", SDL_SCANCODE_F10, 0, ext(68)},
      {"F11", SDL_SCANCODE_F11, 0, ext(133)},
      {"F12", SDL_SCANCODE_F12, 0, ext(134)},
      {"Shift+F1", SDL_SCANCODE_F1, kShift, ext(84)},
      {"Ctrl+F1", SDL_SCANCODE_F1, kCtrl, ext(94)},
      {"Alt+F1", SDL_SCANCODE_F1, kAlt, ext(104)},
      {"Alt+F10", SDL_SCANCODE_F10, kAlt, ext(113)},
      {"Shift+F12", SDL_SCANCODE_F12, kShift, ext(136)},
      {"Shift+Tab", SDL_SCANCODE_TAB, kShift, ext(15)},
      {"Ctrl+2 (NUL)", SDL_SCANCODE_2, kCtrl, ext(3)},
      {"Alt+a", SDL_SCANCODE_A, kAlt, ext(30)},
      {"Alt+q", SDL_SCANCODE_Q, KMOD_RALT, ext(16)},
      {"Alt+m", SDL_SCANCODE_M, kAlt, ext(50)},
      {"Alt+Ctrl+a", SDL_SCANCODE_A, kAlt | kCtrl, ext(30)},
      {"Alt+1", SDL_SCANCODE_1, kAlt, ext(120)},
      {"Alt+=", SDL_SCANCODE_EQUALS, kAlt, ext(131)},
      // The keypad's number keys: digits with Num Lock, cursor keys
      // without, and Shift turning one into the other.
      {"keypad 8", SDL_SCANCODE_KP_8, 0, ext(72)},
      {"keypad 8, Num Lock", SDL_SCANCODE_KP_8, KMOD_NUM, chr('8')},
      {"keypad 8, Num Lock, Shift", SDL_SCANCODE_KP_8, KMOD_NUM | kShift, ext(72)},
      {"keypad 8, Shift", SDL_SCANCODE_KP_8, kShift, chr('8')},
      {"keypad 7", SDL_SCANCODE_KP_7, 0, ext(71)},
      {"keypad 3", SDL_SCANCODE_KP_3, 0, ext(81)},
      {"keypad 0", SDL_SCANCODE_KP_0, 0, ext(82)},
      {"keypad 0, Num Lock", SDL_SCANCODE_KP_0, KMOD_NUM, chr('0')},
      {"keypad .", SDL_SCANCODE_KP_PERIOD, 0, ext(83)},
      {"keypad ., Num Lock", SDL_SCANCODE_KP_PERIOD, KMOD_NUM, chr('.')},
      {"keypad 5", SDL_SCANCODE_KP_5, 0, ext(76)},
      {"Ctrl+keypad 4", SDL_SCANCODE_KP_4, kCtrl, ext(115)},

      // Keys that give nothing.
      {"left Shift", SDL_SCANCODE_LSHIFT, kShift, nothing},
      {"right Shift", SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, nothing},
      {"left Ctrl", SDL_SCANCODE_LCTRL, kCtrl, nothing},
      {"right Ctrl", SDL_SCANCODE_RCTRL, KMOD_RCTRL, nothing},
      {"left Alt", SDL_SCANCODE_LALT, kAlt, nothing},
      {"right Alt", SDL_SCANCODE_RALT, KMOD_RALT, nothing},
      {"Super", SDL_SCANCODE_LGUI, KMOD_LGUI, nothing},
      {"Super+a", SDL_SCANCODE_A, KMOD_LGUI, nothing},
      {"Caps Lock", SDL_SCANCODE_CAPSLOCK, KMOD_CAPS, nothing},
      {"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM, nothing},
      {"Scroll Lock", SDL_SCANCODE_SCROLLLOCK, 0, nothing},
      {"Print Screen", SDL_SCANCODE_PRINTSCREEN, 0, nothing},
      {"Pause", SDL_SCANCODE_PAUSE, 0, nothing},
      {"Menu", SDL_SCANCODE_APPLICATION, 0, nothing},
      {"Alt+Enter", SDL_SCANCODE_RETURN, kAlt, nothing},
      {"right Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_RALT, nothing},
      {"Ctrl+1", SDL_SCANCODE_1, kCtrl, nothing},
      {"Alt+keypad 5", SDL_SCANCODE_KP_5, kAlt | KMOD_NUM, nothing},
  };
  for (const Case &c : cases) {
    // The argument order differs from the row's: the keycode comes before the modifiers here. Both
    // are plain integers, so swapping them would still compile.
    const auto got = bios_keystroke(c.scancode, c.keycode, c.modifiers);
    EXPECT_EQ(show(got), show(c.want)) << c.what;
  }
}

// Either Alt with either Enter toggles. The keystroke table expects nothing for Alt+Enter, so the
// same press does not also reach the program as a key.
TEST(SdlKeymap, AltEnterAloneTogglesFullscreen) {
  struct Toggle {
    SDL_Scancode scancode;
    uint16_t modifiers;
    bool want;
  } cases[] = {
      {SDL_SCANCODE_RETURN, kAlt, true},          {SDL_SCANCODE_RETURN, KMOD_RALT, true},
      {SDL_SCANCODE_KP_ENTER, kAlt, true},        {SDL_SCANCODE_RETURN, 0, false},
      {SDL_SCANCODE_RETURN, kCtrl | kShift, false}, {SDL_SCANCODE_A, kAlt, false},
  };
  for (const Toggle &t : cases)
    EXPECT_EQ(is_fullscreen_toggle(t.scancode, t.modifiers), t.want)
        << "scancode " << t.scancode << " modifiers " << t.modifiers;
}

// --- the typematic repeat -------------------------------------------------------

constexpr Nanos kMs = 1'000'000;

// Advances the repeat to the given time and collects the scancodes it reports, oldest first. A
// later call on the same Typematic returns only what came due since the earlier one, so the times
// passed must go up.
std::vector<SDL_Scancode> repeats(Typematic &t, Nanos until) {
  std::vector<SDL_Scancode> out;
  t.repeat_until(until, [&](SDL_Scancode s, SDL_Keycode) { out.push_back(s); });
  return out;
}

// Pressed at 1000 ms, the key first repeats at 1500 and next at about 1591.7, which is why 1591
// gives nothing and 1592 gives one. In the following 10,000 ms, 109 periods of 91.7 ms fit.
TEST(SdlTypematic, FirstRepeatAfterHalfASecondThenAboutElevenASecond) {
  Typematic t;
  t.press(SDL_SCANCODE_A, SDLK_a, 1000 * kMs);
  EXPECT_TRUE(repeats(t, 1499 * kMs).empty());
  EXPECT_EQ(repeats(t, 1500 * kMs).size(), 1u);
  EXPECT_TRUE(repeats(t, 1591 * kMs).empty());  // the period is 91.7 ms
  EXPECT_EQ(repeats(t, 1592 * kMs).size(), 1u);
  // Ten seconds of holding give 10.9 repeats a second.
  EXPECT_EQ(repeats(t, 11'592 * kMs).size(), 109u);
}

TEST(SdlTypematic, OnlyTheLastKeyPressedRepeatsUntilItIsReleased) {
  Typematic t;
  t.press(SDL_SCANCODE_A, SDLK_a, 0);
  t.press(SDL_SCANCODE_B, SDLK_b, 100 * kMs);
  // A alone would have repeated at 500 ms. B, pressed at 100, took its place and started a new
  // half second, so the only repeat by 600 is B's first.
  EXPECT_EQ(repeats(t, 600 * kMs), std::vector<SDL_Scancode>{SDL_SCANCODE_B});
  t.release(SDL_SCANCODE_A);  // the other key's release changes nothing
  EXPECT_EQ(repeats(t, 692 * kMs), std::vector<SDL_Scancode>{SDL_SCANCODE_B});
  t.release(SDL_SCANCODE_B);
  EXPECT_TRUE(repeats(t, 5000 * kMs).empty());
  // With no key held, no further repeat is scheduled either.
  EXPECT_FALSE(t.next().has_value());
}

// Had A kept repeating, it would have come due at 500, about 592 and about 683 ms. Shift, pressed
// at 200, has its first repeat at 700 and its second near 792, so by 750 exactly one entry is
// expected, and it is Shift's.
TEST(SdlTypematic, PressingAModifierStopsTheRepeat) {
  Typematic t;
  t.press(SDL_SCANCODE_A, SDLK_a, 0);
  t.press(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 200 * kMs);
  std::vector<SDL_Scancode> got = repeats(t, 750 * kMs);
  // An ASSERT, since the lines below read got[0], which an empty vector does not have.
  ASSERT_EQ(got.size(), 1u);
  // Shift repeats as a key does, and gives no keystroke.
  EXPECT_EQ(got[0], SDL_SCANCODE_LSHIFT);
  EXPECT_FALSE(bios_keystroke(got[0], SDLK_LSHIFT, kShift).has_value());
}

}  // namespace
}  // namespace kit
