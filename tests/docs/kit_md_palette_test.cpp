// The reference's palette tables (docs/kit.md) hold the kit's default
// palettes, entry for entry.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "core/tables.h"

namespace {

std::string reference() {
  std::ifstream in(REFERENCE_MD);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string hex(const kit::Rgb &c) {
  char b[8];
  std::snprintf(b, sizeof b, "%02X%02X%02X", c.r, c.g, c.b);
  return b;
}

TEST(ReferencePalette, SixteenColoursTableHoldsTheModeThirteenPalette) {
  const std::string doc = reference();
  // Rows of the form "| 4 | red | AA0000 | 12 | light red | FF5555 |".
  const std::regex entry(R"(\| (\d+) \| [a-z ]+ \| ([0-9A-F]{6}) )");
  int seen = 0;
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), entry); it != std::sregex_iterator();
       ++it) {
    const int index = std::stoi((*it)[1]);
    ASSERT_LT(index, 16);
    EXPECT_EQ((*it)[2], hex(kit::kPalette16[index])) << "entry " << index;
    ++seen;
  }
  EXPECT_EQ(seen, 16);
}

TEST(ReferencePalette, TwoHundredFiftySixColoursTableHoldsTheModeNineteenPalette) {
  const std::string doc = reference();
  // Rows of the form "| **20** | 0000FF | 4100FF | ... |", 16 entries each.
  const std::regex row(R"(\| \*\*([0-9A-F])0\*\* \|((?: [0-9A-F]{6} \|){16}))");
  int rows = 0;
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), row); it != std::sregex_iterator();
       ++it) {
    const int r = std::stoi((*it)[1], nullptr, 16);
    std::istringstream cells((*it)[2]);
    std::string cell;
    for (int c = 0; c < 16; ++c) {
      cells >> cell;
      if (cell == "|") cells >> cell;
      EXPECT_EQ(cell, hex(kit::kPalette256[r * 16 + c])) << "entry " << r * 16 + c;
      cells >> cell;  // the bar after it
    }
    ++rows;
  }
  EXPECT_EQ(rows, 16);
}

}  // namespace
