// hello in C++: the same picture as hello.c, through the same headers and
// libraries.
//
//     c++ hello.cpp $(pkg-config --cflags --libs pelkit) -o hello-cpp
#include <cstdio>
#include <cstring>

#include "fg.h"
#include "toolkit.h"

namespace {

struct Colour {
  static constexpr int blue = 1, yellow = 14, white = 15;
};

void text_at(int row, int column, const char *text) {
  fg_locate(row, column);
  fg_text(text, static_cast<int>(std::strlen(text)));
}

}  // namespace

int main() {
  const int old_mode = fg_getmode();
  if (!fg_testmode(13, 1)) {
    std::printf("hello: this display cannot show mode 13.\n");
    return 1;
  }
  fg_setmode(13);

  fg_setcolor(Colour::blue);
  fg_rect(0, fg_getmaxx(), 0, fg_getmaxy());
  fg_setcolor(Colour::yellow);
  fg_box(40, 279, 60, 139);
  fg_setcolor(Colour::white);
  text_at(11, 14, "Hello, pel!");
  draw_text_centred("PRESS ANY KEY", 40, 279, 128);

  fg_waitkey();
  fg_setmode(old_mode);
  fg_reset();
  return 0;
}
