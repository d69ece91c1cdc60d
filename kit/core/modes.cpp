#include "core/modes.h"

namespace kit {

namespace {

constexpr ModeInfo kModes[] = {
    {0, false, 40, 25, 16, false},     // 40x25 text (colour burst off)
    {1, false, 40, 25, 16, false},     // 40x25 colour text
    {2, false, 80, 25, 16, false},     // 80x25 text (colour burst off)
    {3, false, 80, 25, 16, false},     // 80x25 colour text: the mode every program starts in
    {13, true, 320, 200, 16, true},    // BIOS mode 0Dh, EGA/VGA
    {19, true, 320, 200, 256, false},  // BIOS mode 13h, VGA/MCGA
    {16, true, 640, 350, 16, true},    // BIOS mode 10h, EGA (128 KB or more)/VGA
    {18, true, 640, 480, 16, true},    // BIOS mode 12h, VGA
};

// The planar pages of `mode` a plane of `plane_bytes` holds.
int planar_pages(int mode, long plane_bytes) {
  return static_cast<int>(plane_bytes / planar_page_step(mode));
}

}  // namespace

const ModeInfo *find_mode(int number) {
  for (const ModeInfo &m : kModes)
    if (m.number == number) return &m;
  return nullptr;
}

int pages_for(AdapterKind kind, int mode, int ega_pages) {
  const ModeInfo *m = find_mode(mode);
  if (!m) return 0;
  if (!m->graphics) return kind == AdapterKind::cga && m->width == 80 ? 4 : 8;
  switch (mode) {
    case 13:
    case 16:
    case 18:
      // A VGA's planes have 64 KB each; an EGA's a quarter of its memory,
      // which holds ega_pages pages of mode 13 (8 KB a plane each). Mode 18
      // takes more than an EGA's scan rate allows: VGA only.
      if (kind == AdapterKind::vga) return planar_pages(mode, 0x10000);
      if (kind == AdapterKind::ega && mode != 18) return planar_pages(mode, ega_pages * 0x2000L);
      return 0;
    case 19: return kind == AdapterKind::vga || kind == AdapterKind::mcga ? 1 : 0;
  }
  return 0;
}

bool has_pages(AdapterKind kind, int mode, int pages, int ega_pages) {
  if (mode < 0 || mode > 29) return false;
  const int have = pages_for(kind, mode, ega_pages);
  return have > 0 && (pages < 1 ? 1 : pages) <= have;
}

}  // namespace kit
