// KITCHECK: the kit's drawing rules at their edges, as a program of fg_
// calls alone, built both as KITCHECK.COM over the DOS kit and natively over
// the headless back-end. Each group of calls ends in a wait, so each gives a
// frame; the DOS test build writes its frames and the test compares them
// with the headless ones pixel for pixel. What it draws: rectangles and
// boxes across every edge of the page and within one 8-pixel column, the
// colour's high bits, bitmaps and text running off the page, page copies
// with unaligned columns, overlapping and off the page, the hidden page and
// the visual page, in both 320-wide graphics modes; points, lines, dashes,
// polygons, ellipses and circles, flood fills, images and text at the pixel
// cursor, clipped and not, in both; the 640-wide modes at their edges and
// pages; palette entries and registers at their ends; and the keyboard's
// peek and shift flags (the run gives it an "a" waiting and the right Shift
// and Ctrl held) and the mouse driver's counts, drawn as colours so that
// frames show them. The speaker and the image files are IMGCHECK's
// (imgcheck.cpp): with them this program would pass the 64 KB a .COM file
// holds.
// Each wait lasts at least a whole tick (the first tick of a wait may be
// short), longer than a display's frame, so that the web page presents
// every frame too.
#include "fg.h"

static const unsigned char arrow[3 * 4] = {
    // clang-format off
    0x81, 0x42, 0xFF,  // the cursor's row
    0xC3, 0x24, 0x0F,
    0xE7, 0x18, 0xF0,
    0xFF, 0x00, 0x55,  // three rows above it
    // clang-format on
};

static void rects(int base) {
  fg_setcolor(base + 1);
  fg_rect(-5, 40, -3, 10);  // over the top left corner
  fg_setcolor(base + 2);
  fg_rect(300, 400, 190, 250);  // over the bottom right corner
  fg_setcolor(base + 3);
  fg_rect(50, 52, 20, 30);  // inside one column
  fg_setcolor(base + 4);
  fg_rect(61, 62, 20, 20);  // across two columns
  fg_setcolor(base + 5);
  fg_rect(70, 69, 20, 30);   // empty: draws nothing
  fg_setcolor(base + 0x1F);  // high bits dropped
  fg_rect(80, 159, 40, 41);
  fg_setcolor(base + 6);
  fg_box(-10, 100, 100, 300);  // two edges off the page
  fg_box(150, 150, 60, 60);    // one pixel
  fg_box(170, 180, 60, 62);
}

static void maps_and_text(int base) {
  fg_setcolor(base + 14);
  fg_move(3, 2);  // rows above the top are dropped
  fg_drawmap(arrow, 3, 4);
  fg_move(301, 120);  // running off the right edge
  fg_drawmap(arrow, 3, 4);
  fg_move(-9, 130);
  fg_drawmap(arrow, 3, 4);
  fg_move(100, 199);
  fg_drawmap(arrow, 3, 4);
  fg_setcolor(base + 11);
  fg_locate(3, 36);  // off the right edge after four cells
  fg_text("Edges", 5);
  fg_locate(24, 0);
  fg_text("bottom\x80\xB0\xDB", 9);
  fg_locate(10, 2);
  fg_text("cut\0short", 9);  // stops at the zero
  fg_locate(-1, 10);
  fg_text("gone", 4);
}

static void copies() {
  // A pattern on page 1, copied to page 0 in pieces.
  fg_setpage(1);
  for (int i = 0; i < 16; i++) {
    fg_setcolor(i);
    fg_rect(i * 20, i * 20 + 19, 0, 199);
  }
  fg_setcolor(15);
  fg_box(0, 319, 0, 199);
  fg_setpage(0);
  fg_transfer(13, 44, 10, 30, 203, 90, 1, 0);       // unaligned x, taken to columns
  fg_transfer(0, 319, 150, 160, 290, 5, 1, 0);      // runs off the right and the top
  fg_transfer(-20, 30, -5, 6, 100, 199, 1, 0);      // source off the page
  fg_transfer(96, 143, 40, 70, 104, 80, 0, 0);      // overlapping, to the right and down
  fg_transfer(200, 263, 100, 120, 192, 115, 0, 0);  // overlapping, to the left and up
  fg_transfer(0, 10, 0, 10, 0, 10, 1, 9);           // no page 9: nothing
}

// Modes 16 and 18: edges, the middle byte column, text in the last cells,
// their second page where there is one, then the palette registers.
static void wide(int mode) {
  fg_setmode(mode);
  const int maxx = fg_getmaxx(), maxy = fg_getmaxy();
  fg_setcolor(9);
  fg_rect(-5, 100, -3, 10);
  fg_setcolor(12);
  fg_rect(600, 700, maxy - 10, maxy + 10);
  fg_setcolor(0x3E);  // 14: high bits dropped
  fg_rect(317, 325, 100, 101);
  fg_setcolor(15);
  fg_box(0, maxx, 0, maxy);
  fg_setcolor(11);
  fg_locate(maxy / 8, 76);
  fg_text("Edge!", 5);
  fg_waitfor(2);
  if (fg_testmode(mode, 2)) {
    fg_setpage(1);
    fg_setcolor(5);
    fg_rect(0, maxx, 0, maxy);
    fg_transfer(3, 20, 100, 120, 630, maxy, 1, 0);  // columns, off the bottom right
    fg_setvpage(1);
    fg_waitfor(2);
    fg_setvpage(0);
    fg_setpage(0);
  }
  for (int i = 0; i < 16; i++) {
    fg_setcolor(i);
    fg_rect(i * 40, i * 40 + 39, 150, 200);
  }
  fg_palette(0, 1);         // the background blue
  fg_palette(1, 36);        // rgbRGB 100100: bright red
  fg_palette(15, 0x47);     // the low 6 bits: 7, light grey
  fg_palette(16, 4);        // no such register: nothing
  fg_setrgb(20, 0, 63, 0);  // the entry brown shows: green
  fg_waitfor(2);
}

// Mode 19's DAC at its ends, read back as colours; then the keyboard.
static void dac_and_keys(void) {
  int16_t r, g, b;
  unsigned char key = 0, aux = 0;
  fg_setmode(19);
  for (int i = 0; i < 16; i++) {
    fg_setcolor(i * 16 + 15);
    fg_rect(i * 20, i * 20 + 19, 0, 99);
  }
  fg_setrgb(0, 10, 20, 30);
  fg_setrgb(255, 64 + 5, -1, 127);  // 5, 63, 63
  fg_setrgb(256, 63, 0, 0);         // no such entry: nothing
  fg_setrgb(-1, 63, 0, 0);
  fg_getrgb(255, &r, &g, &b);
  fg_setcolor(r);
  fg_rect(0, 99, 100, 120);
  fg_setcolor(g + b);
  fg_rect(100, 199, 100, 120);
  fg_getrgb(300, &r, &g, &b);  // 0, 0, 0
  fg_setcolor(r + g + b + 40);
  fg_rect(200, 299, 100, 120);
  fg_setcolor(fg_peekkey(&key, &aux) * 50 + key);
  fg_rect(0, 99, 130, 150);
  fg_setcolor(fg_getshift() + 32);
  fg_rect(100, 199, 130, 150);
  fg_intkey(&key, &aux);
  fg_setcolor(fg_peekkey(&key, &aux) * 50 + key + 60);
  fg_rect(200, 299, 130, 150);
  fg_waitfor(2);
}

// The mouse driver's press and release counts with no button touched, as
// colours: zeros before fg_mouseini, zeros after its reset, and zeros for a
// button the driver does not have.
static void clicks(void) {
  struct Ask {
    int down, button;
  };
  static const Ask asks[] = {{1, 0}, {1, 0}, {0, 1}, {1, 2}, {0, 3}, {1, -1}};
  fg_setmode(19);
  for (int i = 0; i < 6; i++) {
    int16_t n = 9, x = 9, y = 9;
    if (i == 1) fg_mouseini();
    if (asks[i].down) fg_mousedown(asks[i].button, &n, &x, &y);
    else fg_mouseup(asks[i].button, &n, &x, &y);
    fg_setcolor(n + 1);
    fg_rect(i * 50, i * 50 + 49, 0, 59);
    fg_setcolor(x + 2);
    fg_rect(i * 50, i * 50 + 49, 60, 119);
    fg_setcolor(y + 3);
    fg_rect(i * 50, i * 50 + 49, 120, 179);
  }
  fg_waitfor(2);
}

static const int star[] = {60, 10, 90, 90, 20, 40, 100, 40, 30, 90};
static const int far_triangle[] = {-30000, 150, 32767, 120, 160, 32767};
static const int one_vertex[] = {300, 10};
// Edges that cross rows at half pixels, leftwards and rightwards.
static const int half_crossings[] = {115, 160, 125, 160, 130, 170, 110, 170};
// A sliver across the page whose long edges span 200,000 pixels, beyond
// the 16 bits whose products the fill reckons in 32.
static const int far_wedge[] = {-100000, 20, 100000, 80, -100000, 30};

// Points, lines, dashes, polygons, ellipses and circles, on the page and off it.
static void shapes(int base) {
  int i;
  fg_setcolor(base + 1);
  for (i = 0; i < 16; i++) fg_point(150 + i, 5 + (i & 3));
  fg_point(-1, 5);
  fg_point(320, 5);
  fg_setcolor(fg_getpixel(150, 5) + 1);  // the colour read back, one on
  fg_point(170, 5);
  fg_setcolor(base + 2);
  fg_move(160, 100);  // a star of lines in every octant
  for (i = 0; i < 16; i++) {
    static const int ends[16][2] = {{230, 100}, {230, 130}, {230, 170}, {190, 170},
                                    {160, 170}, {130, 170}, {90, 170},  {90, 130},
                                    {90, 100},  {90, 70},   {90, 30},   {130, 30},
                                    {160, 30},  {190, 30},  {230, 30},  {230, 70}};
    fg_draw(ends[i][0], ends[i][1]);
    fg_move(160, 100);
  }
  fg_setcolor(base + 3);
  fg_line(-32768, 195, 32767, 180);  // across the whole page
  fg_line(319, -5, 250, 300);
  fg_line(5, 5, 5, 5);
  fg_line(-99840, -69900, 100160, 70100);  // from far off: a step's offset beyond 32 bits
  fg_move(0, 190);
  fg_dash(319, 199, 0xF0F0);
  fg_move(-40, 185);  // the steps off the page keep their bits
  fg_dash(200, 185, 0xCC3C);
  fg_setcolor(base + 4);
  fg_polyfill(star, 5);
  fg_setcolor(base + 5);
  fg_polygon(star, 5);
  fg_polyfill(far_triangle, 3);
  fg_polygon(one_vertex, 1);
  fg_polygon(star, 0);
  fg_setcolor(base + 7);
  fg_polyfill(half_crossings, 4);
  fg_setcolor(base + 8);
  fg_polyfill(far_wedge, 3);
  fg_setcolor(base + 6);
  fg_circle(260, 60, 30);
  fg_circlef(260, 60, 12);
  fg_ellipse(40, 150, 35, 12);
  fg_ellipsef(40, 150, 6, 25);
  fg_circle(310, 195, 20);     // over the bottom right corner
  fg_circle(160, 100, 32767);  // a radius far beyond the page
  fg_ellipse(0, 0, 0, 0);
  fg_ellipse(100, 100, -1, 5);
}

// The clipping region, flood fills, images and text at the pixel cursor.
static void fills_and_images(int base) {
  static unsigned char image[40 * 30];
  static const unsigned char sprite[4 * 3] = {1, 0, 2, 3, 0, 4, 0, 5, 6, 7, 8, 0};
  int i;
  fg_setcolor(base + 7);
  // A comb of 150 teeth, each open at the top: a fill into it has many
  // rows waiting at once.
  for (i = 0; i < 150; i++) fg_line(20 + 2 * i, 60, 20 + 2 * i, 199);
  fg_setcolor(base + 1);
  fg_circlef(60, 25, 15);
  fg_setcolor(base + 2);
  fg_paint(60, 25, base + 7);  // to the comb, over the disc, into every tooth
  fg_setcolor(base + 3);
  fg_flood(100, 120);  // one of the comb's lines
  fg_setcolor(base + 4);
  fg_rect(200, 260, 5, 40);
  fg_setcolor(base + 5);
  fg_box(210, 250, 10, 35);
  fg_setcolor(base + 6);
  fg_flood(230, 20);  // inside the box only
  fg_setcolor(base + 9);
  fg_flood(-1, 20);  // off the page: nothing

  fg_setclip(195, 300, 15, 45);  // every operation but fg_rect keeps to it
  fg_setcolor(base + 8);
  fg_line(180, 10, 320, 50);
  fg_circle(240, 30, 40);
  fg_box(190, 290, 20, 50);
  fg_move(180, 44);
  fg_print("Clipped", 7);
  fg_locate(4, 23);
  fg_text("cut", 3);
  fg_move(290, 40);
  fg_drawmap(arrow, 3, 4);
  fg_setcolor(base + 10);
  fg_flood(198, 17);
  fg_rect(280, 319, 0, 5);  // not clipped
  fg_setclip(0, 319, 0, 199);

  fg_getimage(image, 195, 234, 10, 39);
  fg_putimage(image, 0, 39, 170, 199, -1);
  fg_putimage(image, 290, 329, -10, 19, base + 8);  // off the page, one colour clear
  fg_setclip(100, 140, 0, 199);
  fg_putimage(image, 90, 129, 120, 149, -1);
  fg_move(138, 100);
  fg_drawimage(sprite, 4, 3);
  fg_setclip(0, 319, 0, 199);
  fg_move(150, 100);
  fg_drawimage(sprite, 4, 3);
  fg_move(316, 2);
  fg_drawimage(sprite, 4, 3);
  fg_setcolor(base + 11);
  fg_move(3, 58);
  fg_print("print at 3,58", 13);
  fg_print(" on", 3);  // from where the last ended
  fg_move(310, 8);
  fg_print("off", 3);
}

int main(void) {
  fg_setmode(13);
  rects(0);
  fg_waitfor(2);
  maps_and_text(0);
  fg_waitfor(2);
  copies();
  fg_waitfor(2);
  fg_sethpage(2);
  fg_save(30, 60, 100, 130);  // page 0 to the hidden page 2
  fg_setcolor(4);
  fg_rect(0, 319, 95, 135);
  fg_restore(40, 50, 110, 120);  // a part of it back
  fg_waitfor(2);
  fg_setvpage(1);  // show page 1
  fg_waitfor(2);
  fg_setpage(1);
  fg_setcolor(0);
  fg_rect(100, 219, 50, 149);  // drawn on the page shown
  fg_waitfor(2);

  fg_setmode(13);
  shapes(0);
  fg_waitfor(2);
  fg_setmode(13);
  fills_and_images(0);
  fg_waitfor(2);

  fg_setmode(19);
  shapes(32);
  fg_waitfor(2);
  fg_setmode(19);
  fills_and_images(64);
  fg_waitfor(2);
  fg_setmode(19);
  rects(32);
  fg_waitfor(2);
  maps_and_text(64);
  fg_waitfor(2);
  for (int i = 0; i < 16; i++) {
    fg_setcolor(32 + i * 13);
    fg_rect(i * 20, i * 20 + 9, 100, 199);
  }
  fg_transfer(13, 44, 100, 130, 17, 135, 0, 0);    // overlapping, right and down: no columns here
  fg_transfer(100, 180, 150, 190, 95, 170, 0, 0);  // overlapping, to the left
  fg_transfer(250, 319, 100, 199, 290, 60, 0, 0);  // off the right edge
  fg_transfer(0, 10, 0, 10, 0, 10, 0, 1);          // one page only: nothing
  fg_waitfor(2);

  wide(16);
  wide(18);
  dac_and_keys();
  clicks();

  fg_setmode(3);
  fg_reset();
  return 0;
}
