// The kit's fills beside their floors (fills_floor.c), measured in one run
// in alternating turns: fg_polyfill of stars and convex polygons of 100 to
// 100,000 points in mode 18, fg_flood of a cleared page and of a maze in
// every graphics mode, the planar ones (13, 16, 18) and the byte-a-pixel
// one (19). The kit runs headless through its own operations; the floor
// fills a page of a byte a pixel by the same rules. Each row gives the
// medians of the rounds and the median of the rounds' ratios, and how many
// pixels of the two pages differ.
//
//   bench_fills [--rounds N] [--quick] [--only TEXT]
// --quick leaves out the polygons of over 1,000 points; --only keeps the
// rows whose figure holds TEXT.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "fg.h"
#include "fills_floor.h"

namespace {

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Mode {
  int number, width, height;
};

// A star of n points between two radii, or (inner radius equal to the
// outer) a convex polygon of n vertices, about the page's centre.
std::vector<int> star(const Mode &m, int n, double inner) {
  std::vector<int> xy;
  const double r = m.height / 2 - 10;
  for (int i = 0; i < n; ++i) {
    const double a = i * 6.283185307179586 / n, k = i % 2 ? inner * r : r;
    xy.push_back(m.width / 2 + static_cast<int>(lround(k * cos(a))));
    xy.push_back(m.height / 2 + static_cast<int>(lround(k * sin(a))));
  }
  return xy;
}

// Walls of colour 5 one pixel thick every other row, each with a gap at
// alternate ends, and teeth off every wall: one winding passage.
void maze(unsigned char *page, const Mode &m) {
  memset(page, 0, static_cast<size_t>(m.width) * m.height);
  for (int y = 1; y < m.height; y += 2) {
    unsigned char *row = page + static_cast<size_t>(y) * m.width;
    memset(row, 5, m.width);
    row[(y / 2) % 2 ? 0 : m.width - 1] = 0;
    for (int x = 2; x < m.width - 2; x += 4) row[x] = 0;
  }
  for (int y = 2; y < m.height; y += 4)
    for (int x = 1; x < m.width - 1; x += 4) page[static_cast<size_t>(y) * m.width + x] = 5;
}

// The page `image` onto the kit's active page, pixel by pixel in runs.
void put_page(const unsigned char *image, const Mode &m) {
  fg_setcolor(0);
  fg_rect(0, m.width - 1, 0, m.height - 1);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width;) {
      const unsigned char c = image[static_cast<size_t>(y) * m.width + x];
      int e = x;
      while (e + 1 < m.width && image[static_cast<size_t>(y) * m.width + e + 1] == c) ++e;
      if (c) {
        fg_setcolor(c);
        fg_rect(x, e, y, y);
      }
      x = e + 1;
    }
}

struct Case {
  const char *what;
  Mode mode;
  std::vector<int> polygon;  // empty: a flood fill
  bool maze;
  double goal;
  std::vector<double> kit, floor, ratio;
  long differing = 0;
};

}  // namespace

int main(int argc, char **argv) {
  int rounds = 7;
  bool quick = false;
  const char *only = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = atoi(argv[++i]);
    else if (!strcmp(argv[i], "--quick")) quick = true;
    else if (!strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
    else {
      fprintf(stderr, "usage: bench_fills [--rounds N] [--quick] [--only TEXT]\n");
      return 2;
    }
  }
  setenv("KIT_VIDEO", "headless", 1);
  const Mode m18 = {18, 640, 480}, m19 = {19, 320, 200};
  std::vector<Case> cases;
  for (int n : {100, 1000, 10000, 100000}) {
    if (quick && n > 1000) continue;
    char *what = static_cast<char *>(malloc(64));
    snprintf(what, 64, "fg_polyfill, star of %d points, mode 18", n);
    cases.push_back({what, m18, star(m18, n, 0.3), false, 3, {}, {}, {}});
    what = static_cast<char *>(malloc(64));
    snprintf(what, 64, "fg_polyfill, convex, %d vertices, mode 18", n);
    cases.push_back({what, m18, star(m18, n, 1.0), false, 3, {}, {}, {}});
  }
  for (const Mode &m : {Mode{13, 320, 200}, Mode{16, 640, 350}, m18, m19}) {
    char *what = static_cast<char *>(malloc(64));
    snprintf(what, 64, "fg_flood, cleared page from a corner, mode %d", m.number);
    cases.push_back({what, m, {}, false, 3, {}, {}, {}});
    what = static_cast<char *>(malloc(64));
    snprintf(what, 64, "fg_flood, maze, mode %d", m.number);
    cases.push_back({what, m, {}, true, 5, {}, {}, {}});
  }

  if (only)
    cases.erase(std::remove_if(cases.begin(), cases.end(),
                               [&](const Case &c) { return !strstr(c.what, only); }),
                cases.end());
  std::vector<unsigned char> start(640 * 480), page(640 * 480), kit_page(640 * 480);
  for (int round = 0; round < rounds; ++round) {
    for (Case &c : cases) {
      const Mode &m = c.mode;
      const size_t size = static_cast<size_t>(m.width) * m.height;
      if (c.maze) maze(start.data(), m);
      else memset(start.data(), 0, size);
      double kit_time = 0, floor_time = 0;
      // Turns alternate which of the two goes first.
      for (int turn = 0; turn < 2; ++turn) {
        if ((turn == 0) == (round % 2 == 0)) {
          fg_setmode(m.number);
          put_page(start.data(), m);
          fg_setcolor(1);
          const double t0 = now();
          if (c.polygon.empty()) fg_flood(0, 0);
          else fg_polyfill(c.polygon.data(), static_cast<int>(c.polygon.size() / 2));
          kit_time = now() - t0;
          fg_getimage(kit_page.data(), 0, m.width - 1, 0, m.height - 1);
        } else {
          memcpy(page.data(), start.data(), size);
          const double t0 = now();
          if (c.polygon.empty()) floor_flood(page.data(), m.width, m.height, 0, 0, 1);
          else
            floor_polyfill(page.data(), m.width, m.height, c.polygon.data(),
                           static_cast<int>(c.polygon.size() / 2), 1);
          floor_time = now() - t0;
        }
      }
      c.kit.push_back(kit_time);
      c.floor.push_back(floor_time);
      c.ratio.push_back(kit_time / floor_time);
      long diff = 0;
      for (size_t i = 0; i < size; ++i) diff += kit_page[i] != page[i];
      c.differing = diff;
    }
  }
  printf(
      "\nthe kit's fills beside a plain C fill of a byte-a-pixel page (bench/fills_floor.c), "
      "medians of %d rounds taken in turns\n",
      rounds);
  printf("| figure | the kit | floor | ratio | goal | pixels differing |\n");
  printf("|---|---|---|---|---|---|\n");
  for (const Case &c : cases)
    printf("| %s | %.3f ms | %.3f ms | %.2f | at most %.0f | %ld |\n", c.what, median(c.kit) * 1e3,
           median(c.floor) * 1e3, median(c.ratio), c.goal, c.differing);
  return 0;
}
