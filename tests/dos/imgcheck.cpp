// IMGCHECK: the kit's image files and speaker at their edges, as a program
// of fg_ calls alone, built as IMGCHECK.COM over the DOS kit and natively
// over the headless back-end, beside KITCHECK (kitcheck.cpp), whose frames
// the test compares the same way: the speaker's operations, which draw
// nothing, then PCX files saved and shown again in both colour forms,
// clipped, with the file's palette and with the nearest colours, and the
// answers for files that are not there (written where it runs). A program
// of its own because KITCHECK and these together pass the 64 KB a .COM
// file holds.
#include "fg.h"

// The speaker's operations draw nothing and wait as fg_waitfor does: a bar
// a step, each followed by tones, rests and stops of every kind, so that
// each wait's frame holds the bars so far and nothing else.
static void speaker(void) {
  fg_setmode(19);
  for (int i = 0; i < 6; i++) {
    fg_setcolor(i + 1);
    fg_rect(i * 50, i * 50 + 49, 0, 199);
    switch (i) {
      case 0:
        fg_tone(440);
        fg_waitfor(1);
        fg_quiet();
        break;
      case 1: fg_sound(262, 2); break;
      case 2: fg_sound(18, 2); break;  // no count fits: a rest
      case 3:
        fg_sound(440, 0);
        fg_sound(-1, -1);
        fg_tone(0);
        fg_waitfor(2);
        break;
      case 4: fg_beep(); break;
      default:
        fg_tone(1000);
        fg_tone(1000);
        fg_waitfor(2);
        fg_quiet();
        break;
    }
  }
}

// A status as a colour, in a square of its own along the bottom.
static void show_status(int n, int status) {
  fg_setcolor(status + 1);
  fg_rect(n * 12, n * 12 + 9, 190, 199);
}

// PCX files: a pattern saved, the page cleared, and the file shown again
// on the page and over its edges; then the answers for files and places
// that are not there. In mode 19 the DAC entries the pattern uses are
// changed before the file puts them back; in mode 13 one register shows
// another colour, so that the nearest colours differ from the file's.
static void image_files(int mode) {
  static const char kFile[] = "IMGCHECK.PCX";
  int i, n = 0;
  fg_setmode(mode);
  for (i = 0; i < 40; i++) {
    fg_setcolor(mode == 19 ? 16 + i * 6 : i);
    fg_rect(10 + i * 2, 11 + i * 2, 10, 49);
  }
  fg_setcolor(mode == 19 ? 200 : 14);
  fg_ellipsef(50, 30, 30, 12);
  show_status(n++, fg_savepcx(kFile, 10, 89, 10, 49));
  fg_setmode(mode);
  if (mode == 19) {
    for (i = 16; i < 256; i += 3) fg_setrgb(i, i & 63, 63 - (i & 63), 20);
  } else {
    fg_palette(1, 0);  // blue shows as black
  }
  fg_move(0, 0);
  show_status(n++, fg_showpcx(kFile, FG_IMAGE_PALETTE));
  fg_move(260, 160);  // over the bottom right corner
  show_status(n++, fg_showpcx(kFile, 0));
  fg_move(-40, 100);  // over the left edge
  show_status(n++, fg_showpcx(kFile, FG_IMAGE_PALETTE));
  fg_setclip(150, 200, 60, 80);
  fg_move(130, 50);  // cut by the clipping region
  show_status(n++, fg_showpcx(kFile, 0));
  fg_setclip(0, fg_getmaxx(), 0, fg_getmaxy());
  show_status(n++, fg_showpcx("NOFILE.PCX", 0));
  show_status(n++, fg_showpcx(".", 0));  // a folder
  show_status(n++, fg_savepcx(kFile, 400, 500, 0, 10));
  fg_waitfor(2);
}

int main(void) {
  speaker();
  image_files(19);
  image_files(13);

  fg_setmode(3);
  fg_reset();
  return 0;
}
