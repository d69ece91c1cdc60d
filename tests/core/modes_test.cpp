// The mode table's page counts for the adapters only the DOS kit meets: the
// MCGA, and EGAs with more memory than the emulated one's 64 KB (the
// emulated adapters' answers are in tests/src/adapter_test.cpp's TestMode).
#include <gtest/gtest.h>

#include "core/modes.h"

namespace {

using kit::AdapterKind;

TEST(CoreModes, PagesOfTheMcgaAndOfLargerEgas) {
  struct Case {
    AdapterKind kind;
    int ega_pages, mode, pages;
  } cases[] = {
      // clang-format off
      {AdapterKind::mcga, kit::kEgaPages, 19, 1}, {AdapterKind::mcga, kit::kEgaPages, 13, 0},
      {AdapterKind::mcga, kit::kEgaPages, 3, 8},  {AdapterKind::mcga, kit::kEgaPages, 0, 8},
      {AdapterKind::ega, 8, 13, 8},               {AdapterKind::ega, 4, 13, 4},
      {AdapterKind::ega, 0, 13, 0},  // on a monochrome display
      {AdapterKind::ega, 0, 3, 8},                {AdapterKind::ega, 8, 19, 0},
      {AdapterKind::vga, 0, 13, 8},  // a VGA's memory is always 256 KB
      // 640x350: a page in each 128 KB of an EGA, 2 on a VGA; 640x480 on a
      // VGA alone, one page.
      {AdapterKind::ega, 2, 16, 0},               {AdapterKind::ega, 4, 16, 1},
      {AdapterKind::ega, 6, 16, 1},               {AdapterKind::ega, 8, 16, 2},
      {AdapterKind::ega, 8, 18, 0},               {AdapterKind::vga, 0, 16, 2},
      {AdapterKind::vga, 0, 18, 1},               {AdapterKind::mcga, 0, 16, 0},
      {AdapterKind::mcga, 0, 18, 0},              {AdapterKind::cga, 0, 18, 0},
      // clang-format on
  };
  for (const Case &c : cases)
    EXPECT_EQ(kit::pages_for(c.kind, c.mode, c.ega_pages), c.pages)
        << int(c.kind) << " " << c.ega_pages << " mode " << c.mode;
  EXPECT_TRUE(kit::has_pages(AdapterKind::ega, 13, 4, 4));
  EXPECT_FALSE(kit::has_pages(AdapterKind::ega, 13, 5, 4));
  EXPECT_TRUE(kit::has_pages(AdapterKind::mcga, 19, 0));
  EXPECT_FALSE(kit::has_pages(AdapterKind::ega, 13, 1, 0));
}

// The BIOS's page places fit in one 64 KB plane: the last page of each
// 16-colour mode ends inside it.
TEST(CoreModes, PlanarPagesFitTheirPlane) {
  for (const int mode : {13, 16, 18}) {
    const kit::ModeInfo *m = kit::find_mode(mode);
    ASSERT_TRUE(m && m->planar) << mode;
    const long last = kit::pages_for(AdapterKind::vga, mode) - 1;
    EXPECT_LE(last * kit::planar_page_step(mode) + m->width / 8 * m->height, 0x10000L) << mode;
    EXPECT_GE(kit::planar_page_step(mode), m->width / 8 * m->height) << mode;
  }
}

}  // namespace
