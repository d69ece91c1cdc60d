// The graphics kit's face: every operation the programs and the toolkit call.
//
// The operations model a PC display adapter, the BIOS keyboard buffer and
// clock tick, and a DOS mouse driver. Above this header nothing knows which
// back-end (a window, or the headless one with a virtual clock) runs below it.
//
// Conventions that hold for every operation:
// - Coordinates are pixels, x from 0 at the left, y from 0 at the top; a
//   rectangle is given as minx, maxx, miny, maxy with all four edges included.
// - Nothing an argument says can make an operation write outside page
//   memory: what lies on the page is drawn exactly, what lies off it is dropped.
// - Keystrokes are (key, aux) byte pairs: a character key gives its code and 0,
//   a key without a character gives 0 and its BIOS extended code.
//
// The header is C99 and C++ alike, and the operations have C linkage, so that
// a C program and a C++ program call the same library.
#ifndef KIT_FG_H
#define KIT_FG_H

#include <stdint.h>

// The kit's version: the same as its CMake package's and its pkg-config
// module's (the build stops if they differ).
#define PELKIT_VERSION_MAJOR 0
#define PELKIT_VERSION_MINOR 1
#define PELKIT_VERSION_PATCH 0

// What a shared kit library exports: the operations below; everything else
// in it stays inside, out of the programs' reach.
#ifndef PELKIT_API
#if defined(__GNUC__)
#define PELKIT_API __attribute__((visibility("default")))
#else
#define PELKIT_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

// --- video modes and pages -------------------------------------------------
PELKIT_API int fg_testmode(int mode, int pages);  // 1 when the adapter can show mode with that many
                                                  // pages
PELKIT_API int fg_getmode(void);                  // the mode in force (3 at program start)
PELKIT_API void fg_setmode(int mode);             // set the mode and reset the kit's state
PELKIT_API void fg_reset(void);                   // in a text mode: clear the text screen
PELKIT_API void fg_setpage(int page);             // active page: the one drawn on
PELKIT_API void fg_setvpage(int page);            // visual page: the one shown
PELKIT_API void fg_sethpage(int page);  // hidden page: the other side of fg_save/fg_restore
PELKIT_API int fg_getmaxx(void);        // largest x of the mode in force
PELKIT_API int fg_getmaxy(void);        // largest y of the mode in force

// --- drawing in the current colour on the active page ----------------------
PELKIT_API void fg_setcolor(int colour);
PELKIT_API int fg_getcolor(void);
// Every drawing operation but fg_rect keeps to the clipping region.
PELKIT_API void fg_setclip(int minx, int maxx, int miny, int maxy);  // the whole page after
                                                                     // fg_setmode
PELKIT_API void fg_rect(int minx, int maxx, int miny, int maxy);     // filled, no clipping region
PELKIT_API void fg_box(int minx, int maxx, int miny, int maxy);      // outline, 1 pixel, clipped
PELKIT_API void fg_move(int x, int y);                               // graphics cursor
// A one-bit bitmap of `width` bytes a row and `height` rows: the first row is
// drawn on the cursor's row, each following one on the row above; bit 7 is
// the leftmost pixel; clear bits leave the page as it was.
PELKIT_API void fg_drawmap(const unsigned char *map, int width, int height);

// --- points, lines and shapes ----------------------------------------------
PELKIT_API void fg_point(int x, int y);
PELKIT_API int fg_getpixel(int x, int y);  // a pixel's colour; 0 off the page
PELKIT_API void fg_draw(int x, int y);     // line from the cursor, which moves to (x, y)
PELKIT_API void fg_line(int x0, int y0, int x1, int y1);  // the cursor stays
PELKIT_API void fg_dash(int x, int y, int pattern);  // as fg_draw; bit 15 first, set bits drawn
// `vertices` holds `count` pairs x, y; the last vertex joins the first.
PELKIT_API void fg_polygon(const int *vertices, int count);
PELKIT_API void fg_polyfill(const int *vertices, int count);  // even-odd, outline included
// Radii in pixels; a circle's vertical radius follows the pixels' shape.
PELKIT_API void fg_circle(int x, int y, int radius);
PELKIT_API void fg_circlef(int x, int y, int radius);
PELKIT_API void fg_ellipse(int x, int y, int horiz, int vert);
PELKIT_API void fg_ellipsef(int x, int y, int horiz, int vert);
PELKIT_API void fg_flood(int x, int y);              // the area of the seed's colour
PELKIT_API void fg_paint(int x, int y, int border);  // the area up to the border colour

// --- images of one byte a pixel, rows from the top ---------------------------
PELKIT_API void fg_getimage(unsigned char *image, int minx, int maxx, int miny, int maxy);
// Bytes equal to `transparent` leave the page as it was; -1 keeps none.
PELKIT_API void fg_putimage(const unsigned char *image, int minx, int maxx, int miny, int maxy,
                            int transparent);
// fg_drawmap's counterpart: rows from the cursor's upwards; bytes of 0 are clear.
PELKIT_API void fg_drawimage(const unsigned char *image, int width, int height);

// --- text in the adapter's 8 by 8 character font --------------------------
PELKIT_API void fg_locate(int row, int column);
PELKIT_API void fg_text(const char *text, int length);
// From the graphics cursor, the first cell's lower-left corner; it moves on.
PELKIT_API void fg_print(const char *text, int length);

// --- the palette --------------------------------------------------------------
// Components and EGA colours keep their low 6 bits; an entry number out of
// range, or a text mode, changes nothing. A mode set loads the mode's
// default palette again. Every change shows at once.
PELKIT_API void fg_setrgb(int number, int red, int green, int blue);  // DAC entry 0..255, 0..63
                                                                      // each
PELKIT_API void fg_getrgb(int number, int16_t *red, int16_t *green, int16_t *blue);
PELKIT_API void fg_palette(int number, int colour);  // 16-colour modes: entry 0..15 shows EGA
                                                     // colour rgbRGB

// --- page copies -------------------------------------------------------------
// In the 16-colour mode these move whole 8-pixel columns: minx is taken down
// to a multiple of 8, maxx up to the column's last pixel and newx down.
PELKIT_API void fg_transfer(int minx, int maxx, int miny, int maxy, int newx, int newy, int source,
                            int dest);
PELKIT_API void fg_save(int minx, int maxx, int miny, int maxy);     // active -> hidden page
PELKIT_API void fg_restore(int minx, int maxx, int miny, int maxy);  // hidden -> active page

// --- keyboard ----------------------------------------------------------------
PELKIT_API void fg_intkey(unsigned char *key, unsigned char *aux);  // never waits; 0, 0 when none
PELKIT_API void fg_getkey(unsigned char *key, unsigned char *aux);  // waits for a keystroke
PELKIT_API void fg_waitkey(void);  // discards what waits, then waits for one keystroke
// 1 and the next keystroke, left in the buffer, when one waits; else 0 and 0, 0.
PELKIT_API int fg_peekkey(unsigned char *key, unsigned char *aux);
// The BIOS shift flags: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt held.
PELKIT_API int fg_getshift(void);

// --- time ----------------------------------------------------------------------
PELKIT_API void fg_waitfor(int ticks);     // until the BIOS tick count has advanced by ticks
PELKIT_API unsigned fg_measure(void);      // delay units per BIOS clock tick, 1 to 64000
PELKIT_API void fg_stall(unsigned units);  // waits that many delay units; 0 means no wait

// --- the PC speaker -------------------------------------------------------------
// The speaker sounds 1193182 / d Hz, d the timer's count nearest to 1193182 /
// frequency; a frequency below 19 or above 795454 Hz (no 16-bit count fits) is
// a rest: the speaker stays quiet.
PELKIT_API void fg_tone(int frequency);              // starts a tone, which sounds until stopped
PELKIT_API void fg_quiet(void);                      // stops the speaker
PELKIT_API void fg_sound(int frequency, int ticks);  // a tone for ticks, as fg_waitfor waits
PELKIT_API void fg_beep(void);  // 1165 Hz for 192 whole periods, 3 ticks long: no click

// --- mouse -----------------------------------------------------------------------
PELKIT_API int fg_mouseini(void);  // buttons (2 or 3), or -1 without a mouse
PELKIT_API void fg_mousemov(int x, int y);
PELKIT_API void fg_mousevis(int state);  // 1 shows the pointer, 0 hides it
PELKIT_API void fg_mousepos(int16_t *x, int16_t *y, int16_t *buttons);
// A button's presses (releases) since the last ask, which resets the count,
// and where the pointer was at the last one; button 0 left, 1 right, 2 middle.
PELKIT_API void fg_mousedown(int button, int16_t *count, int16_t *x, int16_t *y);
PELKIT_API void fg_mouseup(int button, int16_t *count, int16_t *x, int16_t *y);
PELKIT_API void fg_mousefin(void);

// --- image files ---------------------------------------------------------------
// A picture from a file, its top-left corner at the graphics cursor (which
// stays), kept to the clipping region; a rectangle of the active page, taken
// to the page, into a file. PCX files (version 5, 256 colours or 16 in four
// planes) in every build; PNG and GIF files where the build reads them. In
// the 256-colour mode FG_IMAGE_PALETTE puts the file's colours into the DAC;
// otherwise each of its colours shows as the nearest of the palette in force.
// Each answers FG_IMAGE_OK, or why nothing was drawn or written.
#define FG_IMAGE_OK 0
#define FG_IMAGE_NOFILE 1      // no such file, a folder, or not to be opened
#define FG_IMAGE_NOTIMAGE 2    // not a file of the kind: signature, version, encoding
#define FG_IMAGE_COLOURS 3     // a colour form the kit does not read, or no palette
#define FG_IMAGE_SIZE 4        // dimensions of 0, inconsistent, or above 2048
#define FG_IMAGE_TRUNCATED 5   // the file ends before its pixels or palette do
#define FG_IMAGE_NOGRAPHICS 6  // no graphics mode is in force
#define FG_IMAGE_WRITE 7       // the file could not be written whole
#define FG_IMAGE_NOPIXELS 8    // the rectangle has no pixel on the page
#define FG_IMAGE_NOTINBUILD 9  // this build reads or writes no files of the kind
#define FG_IMAGE_PALETTE 1     // flag: in mode 19, the file's colours into the DAC
PELKIT_API int fg_showpcx(const char *path, int flags);
PELKIT_API int fg_showpng(const char *path, int flags);
PELKIT_API int fg_showgif(const char *path, int flags);  // its first picture
PELKIT_API int fg_savepcx(const char *path, int minx, int maxx, int miny, int maxy);
PELKIT_API int fg_savepng(const char *path, int minx, int maxx, int miny, int maxy);
PELKIT_API int fg_savegif(const char *path, int minx, int maxx, int miny, int maxy);

#ifdef __cplusplus
}
#endif

#endif
