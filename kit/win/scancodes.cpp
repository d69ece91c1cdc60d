// Scan codes (set 1) into the key table's usages (scancodes.h).
#include "win/scancodes.h"

#include "backend/keytable.h"

namespace kit::win {
namespace {

// The keys of the PC/XT keyboard, by their scan code: the rows of the
// keyboard from Esc down, then the function keys and the keypad.
// clang-format off
constexpr uint16_t kPlain[0x59] = {
    hid::kUnknown,      hid::kEscape,    hid::kDigit1,       hid::kDigit2,         // 00
    hid::kDigit3,       hid::kDigit4,    hid::kDigit5,       hid::kDigit6,         // 04
    hid::kDigit7,       hid::kDigit8,    hid::kDigit9,       hid::kDigit0,         // 08
    hid::kMinus,        hid::kEqual,     hid::kBackspace,    hid::kTab,            // 0C
    hid::kKeyQ,         hid::kKeyW,      hid::kKeyE,         hid::kKeyR,           // 10
    hid::kKeyT,         hid::kKeyY,      hid::kKeyU,         hid::kKeyI,           // 14
    hid::kKeyO,         hid::kKeyP,      hid::kBracketLeft,  hid::kBracketRight,   // 18
    hid::kEnter,        hid::kControlLeft, hid::kKeyA,       hid::kKeyS,           // 1C
    hid::kKeyD,         hid::kKeyF,      hid::kKeyG,         hid::kKeyH,           // 20
    hid::kKeyJ,         hid::kKeyK,      hid::kKeyL,         hid::kSemicolon,      // 24
    hid::kQuote,        hid::kBackquote, hid::kShiftLeft,    hid::kBackslash,      // 28
    hid::kKeyZ,         hid::kKeyX,      hid::kKeyC,         hid::kKeyV,           // 2C
    hid::kKeyB,         hid::kKeyN,      hid::kKeyM,         hid::kComma,          // 30
    hid::kPeriod,       hid::kSlash,     hid::kShiftRight,   hid::kNumpadMultiply, // 34
    hid::kAltLeft,      hid::kSpace,     hid::kCapsLock,     hid::kF1,             // 38
    hid::kF2,           hid::kF3,        hid::kF4,           hid::kF5,             // 3C
    hid::kF6,           hid::kF7,        hid::kF8,           hid::kF9,             // 40
    hid::kF10,          hid::kPause,     hid::kScrollLock,   hid::kNumpad7,        // 44
    hid::kNumpad8,      hid::kNumpad9,   hid::kNumpadSubtract, hid::kNumpad4,      // 48
    hid::kNumpad5,      hid::kNumpad6,   hid::kNumpadAdd,    hid::kNumpad1,        // 4C
    hid::kNumpad2,      hid::kNumpad3,   hid::kNumpad0,      hid::kNumpadDecimal,  // 50
    hid::kPrintScreen,  hid::kUnknown,   hid::kIntlBackslash, hid::kF11,           // 54
    hid::kF12,                                                                     // 58
};
// clang-format on

}  // namespace

uint16_t usage_of_scan_code(unsigned scan, bool extended) {
  if (!extended) {
    // 45h alone is Pause: the system reports the Pause key's E1 1D 45 so,
    // and Num Lock, which shares 45h, with the extended bit. 54h is the
    // code Alt+Print Screen (SysRq) sends.
    return scan < sizeof kPlain / sizeof kPlain[0] ? kPlain[scan] : hid::kUnknown;
  }
  // The keys the PC/AT keyboard added, sent with an E0 prefix: the second
  // Enter, Ctrl and Alt, the keypad's slash, the arrows and the block of
  // six above them, and the host's own keys.
  switch (scan) {
    case 0x1C: return hid::kNumpadEnter;
    case 0x1D: return hid::kControlRight;
    case 0x35: return hid::kNumpadDivide;
    case 0x36: return hid::kShiftRight;  // some keyboards' right Shift
    case 0x37: return hid::kPrintScreen;
    case 0x38: return hid::kAltRight;
    case 0x45: return hid::kNumLock;
    case 0x46: return hid::kPause;  // Ctrl+Break
    case 0x47: return hid::kHome;
    case 0x48: return hid::kArrowUp;
    case 0x49: return hid::kPageUp;
    case 0x4B: return hid::kArrowLeft;
    case 0x4D: return hid::kArrowRight;
    case 0x4F: return hid::kEnd;
    case 0x50: return hid::kArrowDown;
    case 0x51: return hid::kPageDown;
    case 0x52: return hid::kInsert;
    case 0x53: return hid::kDelete;
    case 0x5B: return hid::kMetaLeft;
    case 0x5C: return hid::kMetaRight;
    case 0x5D: return hid::kContextMenu;
    default: return hid::kUnknown;
  }
}

}  // namespace kit::win
