/* Screen set-up and exit, and the toolkit's small system routines. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "fg.h"
#include "toolkit.h"

int16_t old_mode;
uint16_t stall_units;
int16_t paper_colour;
int16_t box_colour;
int16_t backdrop_colour;

void open_screen(int16_t mode) {
  /* Two pages: page 0 drawn on and shown, page 1 the hidden page. */
  if (fg_testmode(mode, 2) == 0) {
    printf("Required video mode not available on this system.\n");
    exit(1);
  }
  old_mode = (int16_t)fg_getmode();
  fg_setmode(mode);
  fg_setpage(0);
  fg_setvpage(0);
  fg_sethpage(1);
  stall_units = (uint16_t)fg_measure();
  paper_colour = 15;
  box_colour = 0;
  backdrop_colour = 9;
}

int16_t open_mouse(void) {
  if (fg_mouseini() < 1) return 0;
  int16_t home_x = (int16_t)((fg_getmaxx() + 1) / 2);
  int16_t home_y = (int16_t)((fg_getmaxy() + 1) / 2);
  fg_mousemov(home_x, home_y);
  fg_mousevis(1);
  return 1;
}

void close_screen(void) {
  fg_mousefin();
  fg_setmode(old_mode);
  fg_reset();
  exit(0);
}

void flush_keys(void) {
  unsigned char key, aux;
  do {
    fg_intkey(&key, &aux);
  } while (key != 0 || aux != 0);
}

/* The path exists, a directory included; nothing is opened or created. */
int16_t file_exists(const char *name) {
  struct stat st;
  return name != NULL && stat(name, &st) == 0 ? 1 : 0;
}
