// Key presses, by position, to the keystrokes a PC BIOS gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/keytable.h"
#include "keystrokes.h"

namespace kit {
namespace {

using keymod::kAlt, keymod::kCtrl, keymod::kShift, keymod::kHost;
// The lock states travel in the same bit mask as the held modifiers, so a row can combine them
// with `|`: `kNum | kShift` is Shift held while Num Lock is on.
constexpr unsigned kCaps = keymod::kCapsLock, kNum = keymod::kNumLock;

// One key press and the keystroke it must give. `usage` names the key by position and `modifiers`
// is a mask of held keys and lock states. `typed` comes last with a default of 0, so a row spells
// it out only where the host's character matters or must be shown not to.
struct Case {
  const char *what;
  uint16_t usage;
  unsigned modifiers;
  // An optional, because a press that gives no keystroke is a result of its own and differs from
  // `ext`, whose character code is 0.
  std::optional<BiosKey> want;
  // Decides the result only in the `kUnknown` rows, where '#' comes through and 0xE9, being
  // outside ASCII, gives nothing. In the rows with a known position it must be ignored: `kKeyQ`
  // with 'a' typed still gives 'q'.
  uint32_t typed = 0;  // what the host's layout makes of the key
};

// The rows also fix which modifier wins when several are held. Alt goes before Ctrl, so Alt+Ctrl+a
// gives the same code 30 as Alt+a, and Ctrl goes before Shift, so Ctrl+Shift+c gives 3. The host's
// key silences a letter altogether. Caps Lock swaps the case of letters, with Shift swapping it
// back, and leaves the digit 1 alone.
TEST(KeyTable, KeysGiveTheirBiosKeystrokes) {
  // Many expected codes follow by counting. Ctrl with a letter gives its place in the alphabet, so
  // z is 26. F1 to F10 run from 59 to 68; Shift, Ctrl and Alt move F1 to 84, 94 and 104, and
  // Alt+F10 is 104 + 9 = 113. F11 and F12 do not continue that run: they are 133 and 134, so a
  // formula for the first ten keys cannot be stretched over them. Alt along the digit row counts
  // from 120 at 1 to 131 at =, eleven keys on.
  const std::vector<Case> cases = {
      // Character keys: their code, and 0.
      {"a", hid::kKeyA, 0, chr('a')},
      {"Shift+a", hid::kKeyA, kShift, chr('A')},
      {"Shift+z", hid::kKeyZ, kShift, chr('Z')},
      {"Caps Lock a", hid::kKeyA, kCaps, chr('A')},
      {"Caps Lock Shift+a", hid::kKeyA, kCaps | kShift, chr('a')},
      {"Caps Lock 1", hid::kDigit1, kCaps, chr('1')},
      {"Ctrl+a", hid::kKeyA, kCtrl, chr(1)},
      {"Ctrl+Shift+c", hid::kKeyC, kCtrl | kShift, chr(3)},
      {"Ctrl+z", hid::kKeyZ, kCtrl, chr(26)},
      {"1", hid::kDigit1, 0, chr('1')},
      {"0", hid::kDigit0, 0, chr('0')},
      {"Shift+1", hid::kDigit1, kShift, chr('!')},
      {"Shift+2", hid::kDigit2, kShift, chr('@')},
      {"Shift+6", hid::kDigit6, kShift, chr('^')},
      {"Shift+0", hid::kDigit0, kShift, chr(')')},
      {"-", hid::kMinus, 0, chr('-')},
      {"Shift+-", hid::kMinus, kShift, chr('_')},
      {"Shift+=", hid::kEqual, kShift, chr('+')},
      {"[", hid::kBracketLeft, 0, chr('[')},
      {"Shift+]", hid::kBracketRight, kShift, chr('}')},
      {"\\", hid::kBackslash, 0, chr('\\')},
      {"Shift+\\", hid::kBackslash, kShift, chr('|')},
      {"Shift+;", hid::kSemicolon, kShift, chr(':')},
      {"'", hid::kQuote, 0, chr('\'')},
      {"Shift+'", hid::kQuote, kShift, chr('"')},
      {"`", hid::kBackquote, 0, chr('`')},
      {"Shift+`", hid::kBackquote, kShift, chr('~')},
      {"Shift+,", hid::kComma, kShift, chr('<')},
      {".", hid::kPeriod, 0, chr('.')},
      {"Shift+/", hid::kSlash, kShift, chr('?')},
      {"Enter", hid::kEnter, 0, chr(13)},
      {"keypad Enter", hid::kNumpadEnter, 0, chr(13)},
      {"Ctrl+Enter", hid::kEnter, kCtrl, chr(10)},
      {"Esc", hid::kEscape, 0, chr(27)},
      {"Backspace", hid::kBackspace, 0, chr(8)},
      {"Ctrl+Backspace", hid::kBackspace, kCtrl, chr(127)},
      {"Tab", hid::kTab, 0, chr(9)},
      {"Space", hid::kSpace, 0, chr(32)},
      {"Shift+Space", hid::kSpace, kShift, chr(32)},
      {"keypad +", hid::kNumpadAdd, 0, chr('+')},
      {"keypad *", hid::kNumpadMultiply, kNum, chr('*')},
      // The position counts, not the host's layout: the key right of Tab is
      // q on a French keyboard too, and the one right of T is y in Germany.
      {"AZERTY a key", hid::kKeyQ, 0, chr('q'), 'a'},
      {"QWERTZ z key", hid::kKeyY, 0, chr('y'), 'z'},
      {"AZERTY m key", hid::kSemicolon, kShift, chr(':'), 'm'},
      // A key the US layout lacks gives the host's character for it.
      {"unknown key typing #", hid::kUnknown, 0, chr('#'), '#'},
      {"unknown key typing a non-ASCII letter", hid::kUnknown, 0, nothing, 0xE9},

      // Keys without a character: 0 and the extended code.
      {"Up", hid::kArrowUp, 0, ext(72)},
      {"PgUp", hid::kPageUp, 0, ext(73)},
      {"Left", hid::kArrowLeft, 0, ext(75)},
      {"Right", hid::kArrowRight, 0, ext(77)},
      {"Down", hid::kArrowDown, 0, ext(80)},
      {"PgDn", hid::kPageDown, 0, ext(81)},
      {"Ins", hid::kInsert, 0, ext(82)},
      {"Del", hid::kDelete, 0, ext(83)},
      {"Home", hid::kHome, 0, ext(71)},
      {"End", hid::kEnd, 0, ext(79)},
      {"Shift+Up", hid::kArrowUp, kShift, ext(72)},
      {"Ctrl+Left", hid::kArrowLeft, kCtrl, ext(115)},
      {"Ctrl+Right", hid::kArrowRight, kCtrl, ext(116)},
      {"Ctrl+Home", hid::kHome, kCtrl, ext(119)},
      {"Ctrl+PgUp", hid::kPageUp, kCtrl, ext(132)},
      {"F1", hid::kF1, 0, ext(59)},
      {"F2", hid::kF2, 0, ext(60)},
      {"F5", hid::kF5, 0, ext(63)},
      {"F9", hid::kF9, 0, ext(67)},
      {"F10", hid::kF10, 0, ext(68)},
      {"F11", hid::kF11, 0, ext(133)},
      {"F12", hid::kF12, 0, ext(134)},
      {"Shift+F1", hid::kF1, kShift, ext(84)},
      {"Ctrl+F1", hid::kF1, kCtrl, ext(94)},
      {"Alt+F1", hid::kF1, kAlt, ext(104)},
      {"Alt+F10", hid::kF10, kAlt, ext(113)},
      {"Shift+F12", hid::kF12, kShift, ext(136)},
      {"Shift+Tab", hid::kTab, kShift, ext(15)},
      {"Ctrl+2 (NUL)", hid::kDigit2, kCtrl, ext(3)},
      {"Alt+a", hid::kKeyA, kAlt, ext(30)},
      {"Alt+q", hid::kKeyQ, kAlt, ext(16)},
      {"Alt+m", hid::kKeyM, kAlt, ext(50)},
      {"Alt+Ctrl+a", hid::kKeyA, kAlt | kCtrl, ext(30)},
      {"Alt+1", hid::kDigit1, kAlt, ext(120)},
      {"Alt+=", hid::kEqual, kAlt, ext(131)},
      // The keypad's number keys: digits with Num Lock, cursor keys
      // without, and Shift turning one into the other.
      {"keypad 8", hid::kNumpad8, 0, ext(72)},
      {"keypad 8, Num Lock", hid::kNumpad8, kNum, chr('8')},
      {"keypad 8, Num Lock, Shift", hid::kNumpad8, kNum | kShift, ext(72)},
      {"keypad 8, Shift", hid::kNumpad8, kShift, chr('8')},
      {"keypad 7", hid::kNumpad7, 0, ext(71)},
      {"keypad 3", hid::kNumpad3, 0, ext(81)},
      {"keypad 0", hid::kNumpad0, 0, ext(82)},
      {"keypad 0, Num Lock", hid::kNumpad0, kNum, chr('0')},
      {"keypad .", hid::kNumpadDecimal, 0, ext(83)},
      {"keypad ., Num Lock", hid::kNumpadDecimal, kNum, chr('.')},
      {"keypad 5", hid::kNumpad5, 0, ext(76)},
      {"Ctrl+keypad 4", hid::kNumpad4, kCtrl, ext(115)},

      // Keys that give nothing.
      {"left Shift", hid::kShiftLeft, kShift, nothing},
      {"right Shift", hid::kShiftRight, kShift, nothing},
      {"left Ctrl", hid::kControlLeft, kCtrl, nothing},
      {"right Ctrl", hid::kControlRight, kCtrl, nothing},
      {"left Alt", hid::kAltLeft, kAlt, nothing},
      {"right Alt", hid::kAltRight, kAlt, nothing},
      {"Super", hid::kMetaLeft, kHost, nothing},
      {"Super+a", hid::kKeyA, kHost, nothing},
      {"Caps Lock", hid::kCapsLock, kCaps, nothing},
      {"Num Lock", hid::kNumLock, kNum, nothing},
      {"Scroll Lock", hid::kScrollLock, 0, nothing},
      {"Print Screen", hid::kPrintScreen, 0, nothing},
      {"Pause", hid::kPause, 0, nothing},
      {"Menu", hid::kContextMenu, 0, nothing},
      {"Alt+Enter", hid::kEnter, kAlt, nothing},
      {"Ctrl+Alt+S", hid::kKeyS, kCtrl | kAlt, nothing},
      {"Ctrl+Alt+R", hid::kKeyR, kCtrl | kAlt, nothing},
      {"Alt+keypad Enter", hid::kNumpadEnter, kAlt, nothing},
      {"Ctrl+1", hid::kDigit1, kCtrl, nothing},
      {"Alt+keypad 5", hid::kNumpad5, kAlt | kNum, nothing},
  };
  for (const Case &c : cases) {
    // `typed` goes before `modifiers` here, the reverse of their order in `Case`. Both are plain
    // unsigned integers, so take care not to swap them.
    const auto got = bios_keystroke(c.usage, c.typed, c.modifiers);
    // Both sides pass through `show`, so the comparison is between what it makes of the two
    // optionals, and a failure prints those forms beside the row's label.
    EXPECT_EQ(show(got), show(c.want)) << c.what;
  }
}

// The combinations that belong to the display must also give nothing in the table above, or one
// press would both act on the display and reach the program as a keystroke. Alt+Enter, Alt+keypad
// Enter, Ctrl+Alt+S and Ctrl+Alt+R therefore stand in both tests. An extra Shift does not undo a
// match: Alt+Shift+Enter still asks for fullscreen.
TEST(KeyTable, TheDisplaysOwnKeys) {
  using D = DisplayKey;
  // Hides the outer `Case` inside this test. It has no `typed`, since `display_key` goes by
  // position and modifiers alone.
  struct Case {
    uint16_t usage;
    unsigned modifiers;
    // `D::none` means the display does not claim the press. It does not promise a keystroke:
    // Ctrl+Shift+Enter is only checked here for not being fullscreen.
    DisplayKey want;
  } cases[] = {
      {hid::kEnter, kAlt, D::fullscreen},
      {hid::kNumpadEnter, kAlt, D::fullscreen},
      {hid::kEnter, kAlt | kShift, D::fullscreen},
      {hid::kEnter, 0, D::none},
      {hid::kEnter, kCtrl | kShift, D::none},
      {hid::kKeyA, kAlt, D::none},
      {hid::kKeyS, kCtrl | kAlt, D::screenshot},
      {hid::kKeyS, kCtrl | kAlt | kShift, D::screenshot},
      {hid::kKeyR, kCtrl | kAlt, D::recording},
      // With Ctrl or Alt alone, or with the host's key, the letter is not the display's.
      {hid::kKeyS, kAlt, D::none},
      {hid::kKeyS, kCtrl, D::none},
      {hid::kKeyR, kAlt, D::none},
      {hid::kKeyS, kCtrl | kAlt | kHost, D::none},
  };
  // The rows have no label, so a failure is found by the usage and modifier mask it prints, both
  // in decimal.
  for (const Case &c : cases)
    EXPECT_EQ(display_key(c.usage, c.modifiers), c.want)
        << "usage " << c.usage << " modifiers " << c.modifiers;
}

// The usages are written as numbers, so the test does not lean on the `hid::` constants. They can
// be checked by counting: KeyA is 0x04 and KeyZ 25 further on, 0x1D; Digit0 comes after Digit9, so
// it is 0x1E + 9 = 0x27. Names match by exact case, which is why "keya" gives 0.
TEST(KeyTable, BrowserCodeNamesGiveTheirUsages) {
  const struct {
    // May be null: the last row passes `nullptr`, which must give 0 just as an empty or unknown
    // name does.
    const char *name;
    uint16_t usage;
  } cases[] = {
      // clang-format off
      {"KeyA", 0x04},         {"KeyZ", 0x1D},        {"Digit1", 0x1E},     {"Digit0", 0x27},
      {"Enter", 0x28},        {"Escape", 0x29},      {"Quote", 0x34},      {"Backquote", 0x35},
      {"F1", 0x3A},           {"F12", 0x45},         {"ArrowUp", 0x52},    {"NumpadEnter", 0x58},
      {"Numpad0", 0x62},      {"IntlBackslash", 0x64}, {"ShiftRight", 0xE5}, {"MetaLeft", 0xE3},
      // Names the table does not know, and no name at all.
      {"keya", 0},            {"Lang1", 0},          {"", 0},              {nullptr, 0},
      // clang-format on
  };
  for (const auto &c : cases)
    EXPECT_EQ(usage_from_code_name(c.name), c.usage) << (c.name ? c.name : "(null)");
}

}  // namespace
}  // namespace kit
