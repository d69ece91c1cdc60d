/* The screen toolkit: screen set-up and exit, a 5 by 5 bitmap font, a text
 * entry field, a form field editor and a popup help panel, all drawn through
 * the graphics kit in mode 13 (320 by 200, 16 colours, two pages).
 *
 * Plain routines over module-wide values. Integers are 16 bits where they
 * stand for screen positions, lengths and results; character codes and
 * keystroke bytes are 8-bit unsigned.
 *
 * The header is C99 and C++ alike, with C linkage. */
#ifndef TOOLKIT_H
#define TOOLKIT_H

#include <stdint.h>

/* A routine that never returns, in the words each language has for it. */
#if defined(__cplusplus)
#define TOOLKIT_NORETURN [[noreturn]]
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define TOOLKIT_NORETURN _Noreturn
#elif defined(__GNUC__)
#define TOOLKIT_NORETURN __attribute__((noreturn))
#else
#define TOOLKIT_NORETURN
#endif

/* What a shared toolkit library exports: the routines and values below;
 * everything else in it stays inside (the same macro as in fg.h). */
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

/* Toolkit values, 0 until open_screen gives them their values. */
extern PELKIT_API int16_t old_mode;        /* the video mode in force before open_screen */
extern PELKIT_API uint16_t stall_units;    /* fg_stall delay units per BIOS clock tick */
extern PELKIT_API int16_t paper_colour;    /* background of cells, fields and the help panel: 15 */
extern PELKIT_API int16_t box_colour;      /* frame and text of the help panel: 0 */
extern PELKIT_API int16_t backdrop_colour; /* what the help panel leaves on the hidden page: 9 */

/* Screen set-up and exit. */
PELKIT_API void open_screen(int16_t mode); /* ends the program with status 1 without the mode */
PELKIT_API int16_t open_mouse(void); /* 1 with the pointer centred and shown, 0 without a mouse */
TOOLKIT_NORETURN PELKIT_API void close_screen(void); /* puts the old mode back and ends with status
                                                        0 */
PELKIT_API void flush_keys(void);                    /* discards every waiting keystroke */
PELKIT_API int16_t file_exists(const char *name);

/* The bitmap font: glyphs 5 by 5 pixels at a pitch of 6, anchored at the
 * lower-left pixel of the glyph (x, y), drawn in the current colour. */
extern PELKIT_API const unsigned char font_glyphs[42 * 5];
PELKIT_API void draw_text(const char *text, int16_t x, int16_t y);
PELKIT_API void draw_char(unsigned char ch, int16_t x, int16_t y);
PELKIT_API int16_t centre_x(const char *text, int16_t left, int16_t right);
PELKIT_API void draw_text_centred(const char *text, int16_t left, int16_t right, int16_t y);

/* The text entry field. */
PELKIT_API void erase_cell(int16_t x, int16_t y);
PELKIT_API void draw_cursor(int16_t x, int16_t y, int16_t colour);
PELKIT_API int16_t input_field(char *buffer, int16_t x, int16_t y, int16_t length);
/* One pass of the bar's blink, shared with the form field editor: counter
 * counts down from 16; the bar turns to paper when it reaches 8 and back to
 * ink at 0, where the count starts again. */
PELKIT_API void blink_pass(int16_t *counter, int16_t *bar, int16_t ink, int16_t paper);

/* The popup help panel. */
extern PELKIT_API const char *const help_lines[10];
PELKIT_API void show_help(void);

/* The form field editor. */
PELKIT_API int16_t edit_field(char *buffer, int16_t x, int16_t y, int16_t length, unsigned char key,
                              unsigned char aux);

#ifdef __cplusplus
}
#endif

#endif
