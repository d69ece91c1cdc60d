// The flood fills of core/flood.h against a plain 4-connected fill, on
// small pages of characters, with stacks large and small.
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <utility>
#include <vector>

#include "char_page.h"

namespace {

using char_page::joined;
using char_page::kAll;
using char_page::Page;
using char_page::Rows;

// The pixels a 4-connected fill from (x, y) should set, found the plain way.
Rows reference_fill(Rows rows, int x, int y, bool bounded, char border, const kit::Clip &c) {
  const char seed = rows[y][x];
  auto open = [&](int px, int py) {
    return bounded ? rows[py][px] != border : rows[py][px] == seed;
  };
  if (!open(x, y)) return rows;
  std::vector<std::vector<bool>> seen(rows.size(), std::vector<bool>(rows[0].size()));
  std::deque<std::pair<int, int>> todo = {{x, y}};
  seen[y][x] = true;
  Rows out = rows;
  while (!todo.empty()) {
    auto [px, py] = todo.front();
    todo.pop_front();
    out[py][px] = '#';
    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto &s : d) {
      const int nx = px + s[0], ny = py + s[1];
      if (nx < c.minx || nx > c.maxx || ny < c.miny || ny > c.maxy) continue;
      if (ny < 0 || nx < 0 || ny >= int(rows.size()) || nx >= int(rows[0].size())) continue;
      if (seen[ny][nx] || !open(nx, ny)) continue;
      seen[ny][nx] = true;
      todo.push_back({nx, ny});
    }
  }
  return out;
}

// A maze of one-pixel passages, each passage's end open to the next row's
// in turn, with combs off every passage: a fill of it puts far more rows on
// the stack than a small one holds.
Rows maze(int width, int height) {
  Rows rows(height, std::string(width, '.'));
  for (int y = 1; y < height; y += 2) {
    for (int x = 0; x < width; ++x) rows[y][x] = '5';
    rows[y][(y / 2) % 2 ? 0 : width - 1] = '.';               // the way on
    for (int x = 2; x < width - 2; x += 4) rows[y][x] = '.';  // teeth
  }
  for (int y = 2; y < height; y += 4)
    for (int x = 1; x < width - 1; x += 4) rows[y][x] = '5';
  return rows;
}

// The maze with its passages in the ink's colour.
Rows inked(Rows rows) {
  for (std::string &r : rows)
    for (char &c : r) c = c == '.' ? '#' : c;
  return rows;
}

TEST(CoreFlood, FloodFills) {
  const Rows rooms = {"..5.....", "..5.1...", "555.5...", "..5.55..", "..5....."};
  struct Case {
    const char *what;
    Rows page;
    int x, y;
    bool bounded;
    int border;
    kit::Clip clip;
  } cases[] = {
      {"the seed's colour, walled by others", rooms, 0, 0, false, 0, kAll},
      {"the seed's colour, the other side", rooms, 7, 4, false, 0, kAll},
      {"a wall's colour as the seed", rooms, 2, 0, false, 0, kAll},
      {"to the border, over other colours", rooms, 7, 0, true, 5, kAll},
      {"to a border not on the page: all of it", rooms, 0, 0, true, 9, kAll},
      {"within a clipping region", rooms, 6, 2, false, 0, {4, 7, 1, 3}},
      {"seed on the border colour", rooms, 2, 2, true, 5, kAll},
      {"a whole blank page", Rows(5, "........"), 4, 2, false, 0, kAll},
      {"a maze", maze(31, 23), 0, 0, false, 0, kAll},
      {"a maze to its walls", maze(31, 23), 30, 22, true, 5, kAll},
      {"the ink's own colour, over itself", inked(maze(31, 23)), 0, 0, false, 0, kAll},
  };
  for (const Case &c : cases) {
    const Rows expected = reference_fill(c.page, c.x, c.y, c.bounded, Page::char_of(c.border),
                                         kit::Clip{kit::draw::larger(c.clip.minx, 0), c.clip.maxx,
                                                   kit::draw::larger(c.clip.miny, 0), c.clip.maxy});
    // A stack of 2 rows makes every fill but the smallest take more passes.
    Page big(int(c.page[0].size()), int(c.page.size()), c.page);
    kit::flood(big, c.x, c.y, c.bounded, c.border, c.clip);
    Page small(int(c.page[0].size()), int(c.page.size()), c.page);
    kit::flood<2>(small, c.x, c.y, c.bounded, c.border, c.clip);
    EXPECT_EQ(big.text(), joined(expected)) << c.what;
    EXPECT_EQ(small.text(), joined(expected)) << c.what << ", with a stack of 2";
  }
}

// The whole of the largest page filled from a corner; and a seed off the
// page or outside the clipping region fills nothing.
TEST(CoreFlood, FloodFillsOfWholePagesAndNone) {
  for (int n = 0; n <= 29; ++n) {
    const kit::ModeInfo *m = kit::find_mode(n);
    if (m) {
      EXPECT_LE(static_cast<long long>(m->width) * m->height, kit::kMaxFillPixels)
          << "mode " << n << " is larger than the flood fill's marks";
    }
  }
  Page page(640, 480);
  kit::flood(page, 639, 479, false, 0, kAll);
  EXPECT_EQ(page.text(), joined(Rows(480, std::string(640, '#'))));
  EXPECT_EQ(page.written(), (std::vector<std::pair<int, int>>{{0, 479}}));
  EXPECT_EQ(page.drew_count(), 1);
  Page none(8, 5);
  kit::flood(none, -1, 2, false, 0, kAll);
  kit::flood(none, 8, 2, true, 3, kAll);
  kit::flood(none, INT_MIN, INT_MAX, false, 0, kAll);
  kit::flood(none, 1, 1, false, 0, {2, 7, 0, 4});
  kit::flood(none, 1, 1, false, 0, {5, 4, 0, 4});  // an empty region
  EXPECT_EQ(none.text(), joined(Rows(5, "........")));
  EXPECT_EQ(none.drew_count(), 0);
}

}  // namespace
