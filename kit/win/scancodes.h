// The keys of a Windows keyboard message by their position: the PC
// keyboard's scan code (set 1) that a WM_KEYDOWN carries in bits 16-23 of
// its lParam, with the extended bit (24) for the keys the PC/AT keyboard
// added with an E0 prefix, as the USB HID usage the kit's key table is
// keyed by (backend/keytable.h). A pure function, so that every key can be
// checked on any system.
#ifndef KIT_WIN_SCANCODES_H
#define KIT_WIN_SCANCODES_H

#include <cstdint>

namespace kit::win {

// The usage of scan code `scan` (0..255), extended or not, or
// hid::kUnknown.
uint16_t usage_of_scan_code(unsigned scan, bool extended);

// The scan code and extended bit of a keyboard message's lParam.
constexpr unsigned scan_code_of(uint32_t lparam) { return (lparam >> 16) & 0xFF; }
constexpr bool extended_of(uint32_t lparam) { return (lparam >> 24) & 1; }

}  // namespace kit::win

#endif
