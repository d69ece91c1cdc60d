// Turning a host key press into the keystroke a PC BIOS would have put in its
// keyboard buffer, for every back-end that has a real keyboard.
//
// Keys are named by their position, as USB HID usage IDs (the keyboard
// page), so a program sees the codes of a US PC keyboard whatever layout the
// host keyboard is set to. The window library's scancodes are these usage
// IDs, and a browser's KeyboardEvent.code names them (usage_from_code_name).
// The translation is a pure function so that every key can be checked on
// its own.
#ifndef KIT_KEYTABLE_H
#define KIT_KEYTABLE_H

#include <cstdint>
#include <optional>

namespace kit {

// The keys the table knows: X(name, usage), named as KeyboardEvent.code
// names them.
// clang-format off
#define KIT_KEY_USAGES(X)                                                                    \
  X(KeyA, 0x04) X(KeyB, 0x05) X(KeyC, 0x06) X(KeyD, 0x07) X(KeyE, 0x08) X(KeyF, 0x09)        \
  X(KeyG, 0x0A) X(KeyH, 0x0B) X(KeyI, 0x0C) X(KeyJ, 0x0D) X(KeyK, 0x0E) X(KeyL, 0x0F)        \
  X(KeyM, 0x10) X(KeyN, 0x11) X(KeyO, 0x12) X(KeyP, 0x13) X(KeyQ, 0x14) X(KeyR, 0x15)        \
  X(KeyS, 0x16) X(KeyT, 0x17) X(KeyU, 0x18) X(KeyV, 0x19) X(KeyW, 0x1A) X(KeyX, 0x1B)        \
  X(KeyY, 0x1C) X(KeyZ, 0x1D)                                                                \
  X(Digit1, 0x1E) X(Digit2, 0x1F) X(Digit3, 0x20) X(Digit4, 0x21) X(Digit5, 0x22)            \
  X(Digit6, 0x23) X(Digit7, 0x24) X(Digit8, 0x25) X(Digit9, 0x26) X(Digit0, 0x27)            \
  X(Enter, 0x28) X(Escape, 0x29) X(Backspace, 0x2A) X(Tab, 0x2B) X(Space, 0x2C)              \
  X(Minus, 0x2D) X(Equal, 0x2E) X(BracketLeft, 0x2F) X(BracketRight, 0x30)                   \
  X(Backslash, 0x31) X(Semicolon, 0x33) X(Quote, 0x34) X(Backquote, 0x35) X(Comma, 0x36)     \
  X(Period, 0x37) X(Slash, 0x38) X(CapsLock, 0x39)                                           \
  X(F1, 0x3A) X(F2, 0x3B) X(F3, 0x3C) X(F4, 0x3D) X(F5, 0x3E) X(F6, 0x3F) X(F7, 0x40)        \
  X(F8, 0x41) X(F9, 0x42) X(F10, 0x43) X(F11, 0x44) X(F12, 0x45)                             \
  X(PrintScreen, 0x46) X(ScrollLock, 0x47) X(Pause, 0x48) X(Insert, 0x49) X(Home, 0x4A)      \
  X(PageUp, 0x4B) X(Delete, 0x4C) X(End, 0x4D) X(PageDown, 0x4E) X(ArrowRight, 0x4F)         \
  X(ArrowLeft, 0x50) X(ArrowDown, 0x51) X(ArrowUp, 0x52) X(NumLock, 0x53)                    \
  X(NumpadDivide, 0x54) X(NumpadMultiply, 0x55) X(NumpadSubtract, 0x56) X(NumpadAdd, 0x57)   \
  X(NumpadEnter, 0x58) X(Numpad1, 0x59) X(Numpad2, 0x5A) X(Numpad3, 0x5B) X(Numpad4, 0x5C)   \
  X(Numpad5, 0x5D) X(Numpad6, 0x5E) X(Numpad7, 0x5F) X(Numpad8, 0x60) X(Numpad9, 0x61)       \
  X(Numpad0, 0x62) X(NumpadDecimal, 0x63) X(IntlBackslash, 0x64) X(ContextMenu, 0x65)        \
  X(ControlLeft, 0xE0) X(ShiftLeft, 0xE1) X(AltLeft, 0xE2) X(MetaLeft, 0xE3)                 \
  X(ControlRight, 0xE4) X(ShiftRight, 0xE5) X(AltRight, 0xE6) X(MetaRight, 0xE7)
// clang-format on

// The usage IDs as constants: hid::kKeyA, hid::kEnter, ...
namespace hid {
inline constexpr uint16_t kUnknown = 0;
#define KIT_KEY_CONSTANT(name, usage) inline constexpr uint16_t k##name = usage;
KIT_KEY_USAGES(KIT_KEY_CONSTANT)
#undef KIT_KEY_CONSTANT
}  // namespace hid

// The modifiers and locks held with a key, as bits.
namespace keymod {
inline constexpr unsigned kShift = 1;
inline constexpr unsigned kCtrl = 2;
inline constexpr unsigned kAlt = 4;
inline constexpr unsigned kHost = 8;  // Super / Windows / Command: the host's own
inline constexpr unsigned kCapsLock = 16;
inline constexpr unsigned kNumLock = 32;
}  // namespace keymod

// A keystroke as the kit takes it: a character key gives its code and 0, a
// key without a character gives 0 and its BIOS extended code.
struct BiosKey {
  uint8_t key;
  uint8_t aux;
  bool operator==(const BiosKey &) const = default;
};

// The keystroke that pressing the key `usage` with `modifiers` (keymod bits)
// gives, or nothing: modifiers alone, lock keys, keys the BIOS ignores, and
// the display's own keys (see display_key) give nothing.
// `typed` is the character the host's layout makes of the key (0 when none):
// it counts only for a key the table does not know.
std::optional<BiosKey> bios_keystroke(uint16_t usage, uint32_t typed, unsigned modifiers);

// Alt+Enter (either Enter key, either Alt): the display switches between
// full screen and windowed, and the program never sees it.
bool is_fullscreen_toggle(uint16_t usage, unsigned modifiers);

// The display's own keys, which no program sees.
enum class DisplayKey {
  none,
  fullscreen,  // Alt+Enter
  screenshot,  // Ctrl+Alt+S: a PNG of the screen in the current folder
  recording,   // Ctrl+Alt+R: starts, or stops, a GIF recording there
};
DisplayKey display_key(uint16_t usage, unsigned modifiers);

// Does what a window's own key asks, which the program never sees: the
// key's repeat stopped, full screen switched by the back-end, or the
// screenshot or the recording taken by the Host. False for any other key,
// which goes on to the program.
template <class Host, class Typematic, class Window>
bool take_display_key(DisplayKey key, Host &host, Typematic &typematic, Window &window) {
  if (key == DisplayKey::none) return false;
  typematic.stop();
  if (key == DisplayKey::fullscreen) window.toggle_fullscreen();
  else if (key == DisplayKey::screenshot) host.save_screenshot();
  else host.toggle_recording();
  return true;
}

// The usage a KeyboardEvent.code name stands for ("KeyA" is 0x04), or
// hid::kUnknown.
uint16_t usage_from_code_name(const char *name);

}  // namespace kit

#endif
