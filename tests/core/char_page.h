// The small page the core rules' tests draw on: rows of characters, drawn
// through a policy that fails the test when a rule hands it a pixel off
// the page.
#ifndef TESTS_CORE_CHAR_PAGE_H
#define TESTS_CORE_CHAR_PAGE_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/shapes.h"

namespace char_page {

using Rows = std::vector<std::string>;

inline std::string joined(const Rows &rows) {
  std::string s;
  for (const std::string &r : rows) s += r + "\n";
  return s;
}

// A page of characters: '.' is palette index 0, '#' the ink (1), and other
// indexes are '0' + index. get() reads them back.
class Page {
 public:
  Page(int width, int height, Rows rows = {})
      : mode_{99, true, width, height, 16, false},
        rows_(rows.empty() ? Rows(height, std::string(width, '.')) : std::move(rows)) {}

  const kit::ModeInfo &mode() const { return mode_; }
  void span(int minx, int maxx, int y) {
    EXPECT_LE(minx, maxx);
    for (int x = minx; x <= maxx; ++x) set(x, y, '#');
  }
  void point(int x, int y) { set(x, y, '#'); }
  void plot(int x, int y, uint8_t index) { set(x, y, char_of(index)); }
  uint8_t get(int x, int y) {
    if (!on_page(x, y)) {
      ADD_FAILURE() << "read off the page at " << x << "," << y;
      return 0;
    }
    const char c = rows_[y][x];
    return c == '.' ? 0 : c == '#' ? 1 : static_cast<uint8_t>(c - '0');
  }
  void wrote(int miny, int maxy) {
    EXPECT_TRUE(miny <= maxy && miny >= 0 && maxy < mode_.height) << miny << ".." << maxy;
    written_.push_back({miny, maxy});
  }
  void drew() { ++drew_; }

  const Rows &rows() const { return rows_; }
  std::string text() const { return joined(rows_); }
  const std::vector<std::pair<int, int>> &written() const { return written_; }
  int drew_count() const { return drew_; }

  static char char_of(uint8_t index) { return index == 0 ? '.' : index == 1 ? '#' : '0' + index; }

 private:
  bool on_page(int x, int y) const {
    return x >= 0 && y >= 0 && x < mode_.width && y < mode_.height;
  }
  void set(int x, int y, char c) {
    if (!on_page(x, y)) {
      ADD_FAILURE() << "drew off the page at " << x << "," << y;
      return;
    }
    rows_[y][x] = c;
  }

  kit::ModeInfo mode_;
  Rows rows_;
  std::vector<std::pair<int, int>> written_;
  int drew_ = 0;
};

const kit::Clip kAll = kit::kNoClip;

}  // namespace char_page

#endif
