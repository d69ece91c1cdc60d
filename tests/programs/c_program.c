/* A C program over the kit and the toolkit, compiled by the C compiler as
 * C99: it calls every operation of fg.h and every routine of toolkit.h, so
 * that both headers must compile as C and every routine must have C linkage
 * for it to build at all. Run headless with c_program.script, it checks what
 * the calls answer and ends through close_screen with status 0, or with
 * status 1 after saying what went wrong. */
#include <stdio.h>
#include <string.h>

#include "fg.h"
#include "toolkit.h"

static int failures = 0;

static void check(int ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "c_program: %s\n", what);
    failures++;
  }
}

int main(int argc, char **argv) {
  static const unsigned char bar[2] = {0xF0, 0x0F};
  unsigned char key, aux;
  int16_t x, y, buttons, counter, colour;
  char name[9];
  char field[9] = "OLD";
  (void)argc;

  check(fg_getmode() == 3, "the program starts in text mode 3");
  check(fg_testmode(13, 2) == 1 && fg_testmode(19, 1) == 1, "vga has modes 13 and 19");
  check(fg_testmode(13, 9) == 0, "mode 13 has 8 pages, not 9");

  open_screen(13);
  check(old_mode == 3 && fg_getmode() == 13, "open_screen keeps the old mode and sets 13");
  check(fg_getmaxx() == 319 && fg_getmaxy() == 199, "mode 13 is 320 by 200");
  check(stall_units == fg_measure() && stall_units > 0, "open_screen measures the delay units");

  fg_setcolor(4);
  check(fg_getcolor() == 4, "fg_getcolor answers the colour set");
  fg_rect(0, 319, 0, 199);
  fg_box(10, 20, 10, 20);
  fg_move(30, 40);
  fg_drawmap(bar, 1, 2);
  fg_locate(1, 1);
  fg_text("C99", 3);
  fg_save(0, 7, 0, 7);
  fg_restore(0, 7, 0, 7);
  fg_transfer(0, 7, 0, 7, 8, 8, 0, 1);
  fg_setpage(1);
  fg_setvpage(1);
  fg_sethpage(0);
  fg_setpage(0);
  fg_setvpage(0);
  fg_sethpage(1);
  fg_stall(stall_units);
  fg_waitfor(1);

  check(open_mouse() == 1, "open_mouse finds the mouse");
  fg_mousemov(100, 50);
  fg_mousepos(&x, &y, &buttons);
  check(x == 100 && y == 50 && buttons == 0, "fg_mousepos answers where fg_mousemov put it");
  fg_mousevis(0);

  colour = (int16_t)fg_getcolor();
  draw_text("HI", 10, 100);
  draw_char('A', 30, 100);
  draw_text_centred("AB", 0, 319, 110);
  check(centre_x("AB", 0, 319) > 0 && centre_x("AB", 0, 319) < 160,
        "centre_x is left of the middle");
  erase_cell(10, 100);
  draw_cursor(10, 101, 15);
  counter = 9;
  x = 0;
  blink_pass(&counter, &x, 0, 15);
  check(counter == 8 && x == 15, "blink_pass turns the bar to paper at 8");
  check(file_exists(argv[0]) == 1 && file_exists("no/such/file") == 0, "file_exists");
  check(help_lines[0] != NULL && font_glyphs[0] + paper_colour + box_colour + backdrop_colour > 0,
        "the toolkit's values are there");
  check(fg_getcolor() == colour, "the text routines keep the colour");

  /* Keys h, i, Enter at ticks 10 to 12. */
  check(input_field(name, 10, 150, 8) == 0 && strcmp(name, "Hi") == 0, "input_field takes Hi");
  /* x handed in, then Down at tick 16. */
  check(edit_field(field, 10, 170, 8, 'x', 0) == 80 && strcmp(field, "X") == 0,
        "edit_field replaces the text and reports Down");
  /* Space at tick 20 closes the panel. */
  show_help();
  flush_keys();
  fg_intkey(&key, &aux);
  check(key == 0 && aux == 0, "fg_intkey answers 0, 0 with no key waiting");
  /* F1 at tick 30. */
  fg_getkey(&key, &aux);
  check(key == 0 && aux == 59, "F1 is the extended code 59");
  /* Esc at tick 40. */
  fg_waitkey();
  fg_mousefin();

  if (failures != 0) {
    fg_setmode(3);
    fg_reset();
    return 1;
  }
  printf("c_program: every call answered as expected\n");
  close_screen();
}
