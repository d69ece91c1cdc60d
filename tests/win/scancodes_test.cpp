// The Windows window's scan codes into the key table's usages: each row of
// the keyboard, the keys the PC/AT added with E0, and the codes two keys
// share, told apart by the extended bit.
#include "win/scancodes.h"

#include <gtest/gtest.h>

#include "backend/keytable.h"

namespace kit::win {
namespace {

struct Case {
  unsigned scan;
  bool extended;
  uint16_t usage;
};

TEST(ScanCodes, KeysByPosition) {
  const Case cases[] = {
      {0x01, false, hid::kEscape},
      {0x02, false, hid::kDigit1},
      {0x0B, false, hid::kDigit0},
      {0x0E, false, hid::kBackspace},
      {0x10, false, hid::kKeyQ},
      {0x19, false, hid::kKeyP},
      {0x1E, false, hid::kKeyA},
      {0x26, false, hid::kKeyL},
      {0x29, false, hid::kBackquote},
      {0x2C, false, hid::kKeyZ},
      {0x35, false, hid::kSlash},
      {0x39, false, hid::kSpace},
      {0x3B, false, hid::kF1},
      {0x44, false, hid::kF10},
      {0x57, false, hid::kF11},
      {0x58, false, hid::kF12},
      {0x56, false, hid::kIntlBackslash},  // the key left of Z on a 102-key keyboard
      // The keypad without E0, its own keys with it.
      {0x47, false, hid::kNumpad7},
      {0x53, false, hid::kNumpadDecimal},
      {0x1C, false, hid::kEnter},
      {0x1C, true, hid::kNumpadEnter},
      {0x35, true, hid::kNumpadDivide},
      {0x37, false, hid::kNumpadMultiply},
      {0x47, true, hid::kHome},
      {0x53, true, hid::kDelete},
      {0x48, true, hid::kArrowUp},
      {0x50, true, hid::kArrowDown},
      // Left and right modifiers: the right ones' E0, but right Shift's own code.
      {0x1D, false, hid::kControlLeft},
      {0x1D, true, hid::kControlRight},
      {0x38, false, hid::kAltLeft},
      {0x38, true, hid::kAltRight},
      {0x2A, false, hid::kShiftLeft},
      {0x36, false, hid::kShiftRight},
      {0x5B, true, hid::kMetaLeft},
      {0x5D, true, hid::kContextMenu},
      // 45h: Pause alone, Num Lock with E0; Ctrl+Break is E0 46h, Alt+Print
      // Screen 54h.
      {0x45, false, hid::kPause},
      {0x45, true, hid::kNumLock},
      {0x46, false, hid::kScrollLock},
      {0x46, true, hid::kPause},
      {0x37, true, hid::kPrintScreen},
      {0x54, false, hid::kPrintScreen},
      // Codes no key of the table sends.
      {0x00, false, hid::kUnknown},
      {0x59, false, hid::kUnknown},
      {0xFF, false, hid::kUnknown},
      {0x10, true, hid::kUnknown},
  };
  for (const Case &c : cases)
    EXPECT_EQ(usage_of_scan_code(c.scan, c.extended), c.usage)
        << std::hex << "scan " << c.scan << (c.extended ? " extended" : "");
}

TEST(ScanCodes, FromTheMessage) {
  // Right Ctrl's WM_KEYDOWN: repeat count 1, scan 1Dh, extended.
  const uint32_t lparam = 0x011D0001;
  EXPECT_EQ(scan_code_of(lparam), 0x1Du);
  EXPECT_TRUE(extended_of(lparam));
  // A release of A: scan 1Eh, previous state and transition bits set.
  EXPECT_EQ(scan_code_of(0xC01E0001), 0x1Eu);
  EXPECT_FALSE(extended_of(0xC01E0001));
}

}  // namespace
}  // namespace kit::win
