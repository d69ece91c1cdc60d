// The window's key presses through the shared key table (keymap.cpp), and
// the keyboard's own repeat over SDL's key names (typematic.h), which a
// modifier pressed through the key map stops.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "keystrokes.h"
#include "sdl/keymap.h"
#include "sdl/typematic.h"

namespace kit {
namespace {

constexpr uint16_t kShift = KMOD_LSHIFT, kCtrl = KMOD_LCTRL, kAlt = KMOD_LALT;

// SDL numbers its scancodes as the table's usage IDs: the keys of every part
// of the keyboard give through SDL what the table gives for their usage.
TEST(Keymap, ScancodesAreTheTablesUsages) {
  const struct {
    SDL_Scancode scancode;
    uint16_t usage;
  } cases[] = {
      // clang-format off
      {SDL_SCANCODE_A, hid::kKeyA},           {SDL_SCANCODE_Z, hid::kKeyZ},
      {SDL_SCANCODE_1, hid::kDigit1},         {SDL_SCANCODE_0, hid::kDigit0},
      {SDL_SCANCODE_RETURN, hid::kEnter},     {SDL_SCANCODE_APOSTROPHE, hid::kQuote},
      {SDL_SCANCODE_GRAVE, hid::kBackquote},  {SDL_SCANCODE_SLASH, hid::kSlash},
      {SDL_SCANCODE_F1, hid::kF1},            {SDL_SCANCODE_F12, hid::kF12},
      {SDL_SCANCODE_INSERT, hid::kInsert},    {SDL_SCANCODE_UP, hid::kArrowUp},
      {SDL_SCANCODE_KP_DIVIDE, hid::kNumpadDivide}, {SDL_SCANCODE_KP_PERIOD, hid::kNumpadDecimal},
      {SDL_SCANCODE_NONUSBACKSLASH, hid::kIntlBackslash}, {SDL_SCANCODE_RGUI, hid::kMetaRight},
      // clang-format on
  };
  for (const auto &c : cases) {
    EXPECT_EQ(static_cast<uint16_t>(c.scancode), c.usage);
    for (uint16_t mod : {uint16_t{0}, kShift, kCtrl, kAlt})
      EXPECT_EQ(show(bios_keystroke(c.scancode, SDLK_UNKNOWN, mod)),
                show(bios_keystroke(c.usage, 0, key_modifiers(mod))))
          << "scancode " << c.scancode << " modifiers " << mod;
  }
}

TEST(Keymap, ModifiersAndHostCharactersTranslate) {
  const struct {
    const char *what;
    SDL_Scancode scancode;
    uint16_t modifiers;
    std::optional<BiosKey> want;
    SDL_Keycode keycode = SDLK_UNKNOWN;
  } cases[] = {
      {"right Shift+z", SDL_SCANCODE_Z, KMOD_RSHIFT, chr('Z')},
      {"right Ctrl+z", SDL_SCANCODE_Z, KMOD_RCTRL, chr(26)},
      {"right Alt+q", SDL_SCANCODE_Q, KMOD_RALT, ext(16)},
      {"Ctrl+Shift+c", SDL_SCANCODE_C, kCtrl | kShift, chr(3)},
      {"Caps Lock a", SDL_SCANCODE_A, KMOD_CAPS, chr('A')},
      {"keypad 8, Num Lock", SDL_SCANCODE_KP_8, KMOD_NUM, chr('8')},
      {"Super+a", SDL_SCANCODE_A, KMOD_LGUI, nothing},
      {"right Super+a", SDL_SCANCODE_A, KMOD_RGUI, nothing},
      {"right Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_RALT, nothing},
      // The key's position counts, not what the host's layout makes of it.
      {"AZERTY a key", SDL_SCANCODE_Q, 0, chr('q'), SDLK_a},
      // A key the US layout lacks gives the host's character for it.
      {"unknown key typing #", SDL_SCANCODE_UNKNOWN, 0, chr('#'), SDLK_HASH},
      {"unknown key typing a non-ASCII letter", SDL_SCANCODE_UNKNOWN, 0, nothing, 0xE9},
      {"unknown key without a character", SDL_SCANCODE_UNKNOWN, 0, nothing, SDLK_F1},
      // SDL's own scancodes past the keyboard page are unknown to the table.
      {"media key", SDL_SCANCODE_AUDIONEXT, 0, nothing, SDLK_AUDIONEXT},
  };
  for (const auto &c : cases)
    EXPECT_EQ(show(bios_keystroke(c.scancode, c.keycode, c.modifiers)), show(c.want)) << c.what;
}

TEST(Keymap, AltEnterAloneTogglesFullscreen) {
  struct Toggle {
    SDL_Scancode scancode;
    uint16_t modifiers;
    bool want;
  } cases[] = {
      // clang-format off
      {SDL_SCANCODE_RETURN, kAlt, true},          {SDL_SCANCODE_RETURN, KMOD_RALT, true},
      {SDL_SCANCODE_KP_ENTER, kAlt, true},        {SDL_SCANCODE_RETURN, 0, false},
      {SDL_SCANCODE_RETURN, kCtrl | kShift, false}, {SDL_SCANCODE_A, kAlt, false},
      // clang-format on
  };
  for (const Toggle &t : cases)
    EXPECT_EQ(is_fullscreen_toggle(t.scancode, t.modifiers), t.want)
        << "scancode " << t.scancode << " modifiers " << t.modifiers;
}

// --- the typematic repeat -------------------------------------------------------

constexpr Nanos kMs = 1'000'000;

std::vector<SDL_Scancode> repeats(Typematic &t, Nanos until) {
  std::vector<SDL_Scancode> out;
  t.repeat_until(until, [&](SDL_Scancode s, SDL_Keycode) { out.push_back(s); });
  return out;
}

TEST(Typematic, FirstRepeatAfterHalfASecondThenAboutElevenASecond) {
  Typematic t;
  t.press(SDL_SCANCODE_A, SDLK_a, 1000 * kMs);
  EXPECT_TRUE(repeats(t, 1499 * kMs).empty());
  EXPECT_EQ(repeats(t, 1500 * kMs).size(), 1u);
  EXPECT_TRUE(repeats(t, 1591 * kMs).empty());  // the period is 91.7 ms
  EXPECT_EQ(repeats(t, 1592 * kMs).size(), 1u);
  // Ten seconds of holding give 10.9 repeats a second.
  EXPECT_EQ(repeats(t, 11'592 * kMs).size(), 109u);
}

TEST(Typematic, OnlyTheLastKeyPressedRepeatsUntilItIsReleased) {
  Typematic t;
  t.press(SDL_SCANCODE_A, SDLK_a, 0);
  t.press(SDL_SCANCODE_B, SDLK_b, 100 * kMs);
  EXPECT_EQ(repeats(t, 600 * kMs), std::vector<SDL_Scancode>{SDL_SCANCODE_B});
  t.release(SDL_SCANCODE_A);  // the other key's release changes nothing
  EXPECT_EQ(repeats(t, 692 * kMs), std::vector<SDL_Scancode>{SDL_SCANCODE_B});
  t.release(SDL_SCANCODE_B);
  EXPECT_TRUE(repeats(t, 5000 * kMs).empty());
  EXPECT_FALSE(t.next().has_value());
}

TEST(Typematic, PressingAModifierStopsTheRepeat) {
  Typematic t;
  t.press(SDL_SCANCODE_A, SDLK_a, 0);
  t.press(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 200 * kMs);
  std::vector<SDL_Scancode> got = repeats(t, 750 * kMs);
  ASSERT_EQ(got.size(), 1u);
  // Shift repeats as a key does, and gives no keystroke.
  EXPECT_EQ(got[0], SDL_SCANCODE_LSHIFT);
  EXPECT_FALSE(bios_keystroke(got[0], SDLK_LSHIFT, kShift).has_value());
}

// SDL's modifier bits as the BIOS's shift flags: each Shift its own bit,
// either Ctrl or Alt one bit, the locks and the host's key none.
TEST(ShiftFlags, FromSdlModifiers) {
  const struct {
    uint16_t mod;
    int flags;
  } cases[] = {
      // clang-format off
      {KMOD_NONE, 0},   {KMOD_RSHIFT, 1}, {KMOD_LSHIFT, 2},      {KMOD_SHIFT, 3},
      {KMOD_LCTRL, 4},  {KMOD_RCTRL, 4},  {KMOD_LALT, 8},        {KMOD_RALT, 8},
      {KMOD_CAPS, 0},   {KMOD_NUM, 0},    {KMOD_GUI, 0},
      {KMOD_RSHIFT | KMOD_LCTRL | KMOD_RALT | KMOD_CAPS, 13},
      // clang-format on
  };
  for (const auto &c : cases) EXPECT_EQ(shift_flags(c.mod), c.flags) << std::hex << c.mod;
}

}  // namespace
}  // namespace kit
