/* paint: a small paint program over the graphics kit and its screen toolkit.
 *
 * The screen is a canvas between a status strip at the top, which names the
 * tool and what it wants next, and a bar at the bottom with the six tools
 * and the mode's sixteen colours, picked with the left button. The tools are
 * points (a click, or a drag that joins them), a line (two clicks: its
 * ends), a rectangle (two corners), a circle (its centre, then a point on
 * its edge), a polygon (a click a corner; the right button closes it) and
 * fill (a click fills the area of the colour clicked). Keys: P L R O G F
 * pick the tools, C clears the canvas, Space and Enter click the left and
 * the right button where the pointer is, F1 shows the keys, Esc ends it.
 *
 * It takes 640 by 480 in 16 colours (mode 18) where the adapter has it and
 * 320 by 200 in 16 colours (mode 13) otherwise, and lays its screen out from
 * the mode's size. Without either mode, or without a mouse, it says so and
 * ends with status 1. Arguments are ignored. */
#include <stdio.h>
#include <stdlib.h>

#include "fg.h"
#include "toolkit.h"

enum { POINTS, LINE, RECTANGLE, CIRCLE, POLYGON, FILL, TOOLS };

/* The colours of the screen around the canvas: the mode's default palette. */
#define BLACK 0
#define BLUE 1
#define LIGHT_GREY 7
#define DARK_GREY 8
#define WHITE 15

#define MAX_CORNERS 32

/* The help panel, the same size in both modes: the font does not scale. */
#define PANEL_W 200
#define PANEL_H 130
#define HELP_LINES 13

static const unsigned char tool_keys[TOOLS] = {'p', 'l', 'r', 'o', 'g', 'f'};

/* What the status strip says for each tool: before its first click, and
 * once it has one. */
static const char *const hints[TOOLS][2] = {
    {"POINTS: CLICK OR DRAG", "POINTS: CLICK OR DRAG"},
    {"LINE: CLICK ONE END", "LINE: CLICK THE OTHER END"},
    {"RECTANGLE: CLICK A CORNER", "RECTANGLE: CLICK THE OPPOSITE CORNER"},
    {"CIRCLE: CLICK THE CENTRE", "CIRCLE: CLICK A POINT ON THE EDGE"},
    {"POLYGON: CLICK THE CORNERS", "POLYGON: MORE CORNERS, RIGHT BUTTON CLOSES"},
    {"FILL: CLICK AN AREA", "FILL: CLICK AN AREA"},
};

static const char *const help_text[HELP_LINES] = {
    "PAINT",
    "",
    "P   POINTS       L   LINE",
    "R   RECTANGLE    O   CIRCLE",
    "G   POLYGON      F   FILL",
    "C   CLEAR        ESC QUIT",
    "",
    "LEFT BUTTON OR SPACE:",
    "    PICK, DRAW, NEXT CORNER",
    "RIGHT BUTTON OR ENTER:",
    "    CLOSE THE POLYGON, OR TAKE",
    "    BACK A FIRST CLICK",
    "ANY KEY CLOSES THIS HELP",
};

/* The layout, from the mode's size; `scale` is 2 on the 640-wide screen. */
static int16_t max_x, max_y, scale;
static int16_t canvas_top, canvas_bottom; /* the canvas: the full width, these rows */
static int16_t bar_y;                     /* the bar's top row, a black line */
static int16_t tool_w, swatch_w, palette_x;

/* The program's state. */
static int16_t start_mode;
static int16_t tool = POINTS;
static int16_t ink = BLACK;
static int16_t step;                             /* clicks the shape has taken so far */
static int16_t anchor_x, anchor_y, under_anchor; /* the first click, and the colour it covered */
static int16_t last_x, last_y, dragging;         /* the points tool's drag */
static int corners[2 * MAX_CORNERS];             /* the polygon's corners so far, x and y */
static unsigned char under_panel[PANEL_W * PANEL_H];

/* Every drawing is done with the pointer hidden, so that the pointer is
 * never drawn over, nor read back as part of the picture. */
static void hide(void) { fg_mousevis(0); }
static void show(void) { fg_mousevis(1); }

/* The tools draw within the canvas alone; the rest of the screen is drawn
 * with the whole page open. */
static void clip_to_canvas(void) { fg_setclip(0, max_x, canvas_top, canvas_bottom); }
static void clip_to_page(void) { fg_setclip(0, max_x, 0, max_y); }

static void draw_status(void) {
  int16_t base = (int16_t)(canvas_top / 2 + 2); /* the text's bottom row, centred */
  clip_to_page();
  fg_setcolor(BLUE);
  fg_rect(0, max_x, 0, canvas_top - 1);
  fg_setcolor(WHITE);
  draw_text(hints[tool][step > 0], 4, base);
  draw_text("F1: HELP", (int16_t)(max_x - 51), base);
}

/* A tool's picture on its button, drawn in black inside (x0..x1, y0..y1). */
static void draw_icon(int16_t which, int16_t x0, int16_t x1, int16_t y0, int16_t y1) {
  int16_t s = scale;
  int16_t cx = (int16_t)((x0 + x1) / 2), cy = (int16_t)((y0 + y1) / 2);
  fg_setcolor(BLACK);
  switch (which) {
    case POINTS:
      fg_rect(x0, x0 + s, y1 - s, y1);
      fg_rect(cx - s, cx, cy, cy + s);
      fg_rect(x1 - s, x1, y0, y0 + s);
      fg_rect(cx + 2 * s, cx + 3 * s, y1 - 2 * s, y1 - s);
      break;
    case LINE: fg_line(x0, y1, x1, y0); break;
    case RECTANGLE: fg_box(x0, x1, y0 + s, y1 - s); break;
    case CIRCLE: fg_circle(cx, cy, (x1 - x0) / 2); break;
    case POLYGON: {
      const int pentagon[10] = {cx, y0, x1, cy - s, x1 - 2 * s, y1, x0 + 2 * s, y1, x0, cy - s};
      fg_polygon(pentagon, 5);
      break;
    }
    case FILL:
      /* The fill kept to the button, where it has least to look at. */
      fg_box(x0, x1, y0 + s, y1 - s);
      fg_setcolor(DARK_GREY);
      fg_setclip(x0, x1, y0, y1);
      fg_paint(cx, cy, BLACK);
      clip_to_page();
      break;
  }
}

/* The bar: a black line over light grey, the tools on the left (the one in
 * use white), the colours on the right (the one in use framed in white). */
static void draw_bar(void) {
  int16_t s = scale, y0 = (int16_t)(bar_y + 1);
  clip_to_page();
  fg_setcolor(BLACK);
  fg_rect(0, max_x, bar_y, bar_y);
  fg_setcolor(LIGHT_GREY);
  fg_rect(0, max_x, y0, max_y);
  for (int16_t t = 0; t < TOOLS; t++) {
    int16_t x0 = (int16_t)(t * tool_w), x1 = (int16_t)(x0 + tool_w - 1);
    if (t == tool) {
      fg_setcolor(WHITE);
      fg_rect(x0 + 1, x1 - 1, y0 + 1, max_y - 1);
    }
    fg_setcolor(t == tool ? BLACK : DARK_GREY);
    fg_box(x0 + 1, x1 - 1, y0 + 1, max_y - 1);
    draw_icon(t, (int16_t)(x0 + 5 * s), (int16_t)(x1 - 5 * s), (int16_t)(y0 + 4 * s),
              (int16_t)(max_y - 4 * s));
  }
  for (int16_t c = 0; c < 16; c++) {
    int16_t x0 = (int16_t)(palette_x + c * swatch_w), x1 = (int16_t)(x0 + swatch_w - 1);
    fg_setcolor(c);
    fg_rect(x0 + 2 * s, x1 - 2 * s, y0 + 3 * s, max_y - 3 * s);
    fg_setcolor(BLACK);
    fg_box(x0 + 2 * s - 1, x1 - 2 * s + 1, y0 + 3 * s - 1, max_y - 3 * s + 1);
    if (c == ink) {
      fg_setcolor(WHITE);
      fg_box(x0, x1, y0 + 1, max_y - 1);
      fg_box(x0 + 1, x1 - 1, y0 + 2, max_y - 2);
    }
  }
}

static void clear_canvas(void) {
  fg_setcolor(WHITE);
  fg_rect(0, max_x, canvas_top, canvas_bottom);
}

/* Takes back a shape's first click: the pixel it marked gets its colour back. */
static void drop_anchor(void) {
  clip_to_canvas();
  fg_setcolor(under_anchor);
  fg_point(anchor_x, anchor_y);
}

/* Ends the shape being made: a first click is taken back, a polygon's
 * edges so far stay as they are. */
static void end_shape(void) {
  if (step > 0 && tool != POLYGON) drop_anchor();
  step = 0;
}

/* The nearest whole number to the square root of n (n >= 0). */
static int16_t root(int32_t n) {
  int32_t r = 0;
  while ((r + 1) * (r + 1) <= n) r++;
  return (int16_t)(n - r * r > r ? r + 1 : r);
}

/* The circle's radius in pixels across, for a point (dx, dy) from the centre
 * on its edge: dy counts in the mode's pixel shape, 4/width of the screen
 * across and 3/height down, as fg_circle's vertical radius does. */
static int16_t radius_to(int32_t dx, int32_t dy) {
  int32_t w = max_x + 1, h = max_y + 1;
  int32_t across = (2 * dy * 3 * w + (dy < 0 ? -4 * h : 4 * h)) / (8 * h);
  return root(dx * dx + across * across);
}

static void close_polygon(void) {
  clip_to_canvas();
  fg_setcolor(ink);
  fg_polygon(corners, step);
  step = 0;
}

/* A left click (or Space) on the canvas, at (x, y), with the tool in use. */
static void click_canvas(int16_t x, int16_t y, int16_t held) {
  clip_to_canvas();
  fg_setcolor(ink);
  switch (tool) {
    case POINTS:
      fg_point(x, y);
      last_x = x, last_y = y, dragging = held;
      return;
    case FILL: fg_flood(x, y); return;
    case POLYGON:
      if (step > 0) fg_line(corners[2 * step - 2], corners[2 * step - 1], x, y);
      else fg_point(x, y);
      corners[2 * step] = x, corners[2 * step + 1] = y;
      if (++step == MAX_CORNERS) close_polygon();
      return;
  }
  if (step == 0) {
    /* The first click marks its pixel until the second one comes. */
    anchor_x = x, anchor_y = y;
    under_anchor = (int16_t)fg_getpixel(x, y);
    fg_point(x, y);
    step = 1;
    return;
  }
  drop_anchor();
  fg_setcolor(ink);
  if (tool == LINE) fg_line(anchor_x, anchor_y, x, y);
  if (tool == RECTANGLE)
    fg_box(x < anchor_x ? x : anchor_x, x < anchor_x ? anchor_x : x, y < anchor_y ? y : anchor_y,
           y < anchor_y ? anchor_y : y);
  if (tool == CIRCLE) fg_circle(anchor_x, anchor_y, radius_to(x - anchor_x, y - anchor_y));
  step = 0;
}

static void pick_tool(int16_t t) {
  if (t == tool && step == 0) return;
  end_shape();
  tool = t;
  draw_bar();
  draw_status();
}

static void pick_colour(int16_t c) {
  if (c == ink) return;
  ink = c;
  draw_bar();
}

/* A left click anywhere: the canvas draws, the bar picks, the strip does
 * nothing. */
static void left_click(int16_t x, int16_t y, int16_t held) {
  int16_t had = step;
  if (y >= canvas_top && y <= canvas_bottom) {
    click_canvas(x, y, held);
    if ((had > 0) != (step > 0)) draw_status();
  } else if (y > bar_y) {
    if (x < TOOLS * tool_w) pick_tool((int16_t)(x / tool_w));
    if (x >= palette_x) pick_colour((int16_t)((x - palette_x) / swatch_w));
  }
}

/* The right button: closes the polygon, or takes back a first click. */
static void right_click(void) {
  if (step == 0) return;
  if (tool == POLYGON) close_polygon();
  else end_shape();
  draw_status();
}

/* Drops the clicks the driver has counted so far. */
static void forget_clicks(void) {
  fg_mousedown(0, NULL, NULL, NULL);
  fg_mousedown(1, NULL, NULL, NULL);
}

/* The keys, in a framed panel over the middle of the canvas; what it covers
 * is kept in a buffer and put back when a key closes it. */
static void show_keys(void) {
  int16_t x0 = (int16_t)((max_x + 1 - PANEL_W) / 2);
  int16_t y0 = (int16_t)((canvas_top + canvas_bottom + 1 - PANEL_H) / 2);
  int16_t x1 = (int16_t)(x0 + PANEL_W - 1), y1 = (int16_t)(y0 + PANEL_H - 1);
  clip_to_page();
  fg_getimage(under_panel, x0, x1, y0, y1);
  fg_setcolor(WHITE);
  fg_rect(x0, x1, y0, y1);
  fg_setcolor(BLACK);
  fg_box(x0, x1, y0, y1);
  draw_text_centred(help_text[0], x0, x1, (int16_t)(y0 + 12));
  for (int16_t k = 1; k < HELP_LINES; k++)
    draw_text(help_text[k], (int16_t)(x0 + 12), (int16_t)(y0 + 12 + 9 * k));
  /* Keys typed ahead are dropped, and so is the one that closes the panel. */
  fg_waitkey();
  fg_putimage(under_panel, x0, x1, y0, y1, -1);
}

/* One keystroke: a tool, the canvas cleared, the help, or a click of a
 * button where the pointer is; 1 for Esc. */
static int16_t take_key(unsigned char key, unsigned char aux, int16_t x, int16_t y,
                        int16_t buttons) {
  unsigned char lower = (unsigned char)(key >= 'A' && key <= 'Z' ? key + ('a' - 'A') : key);
  if (key == 27) return 1;
  if (key == 0 && aux == 59) { /* F1 */
    hide();
    show_keys();
    /* A click made while the panel was up was on the panel, not the canvas. */
    forget_clicks();
    show();
    return 0;
  }
  if (key == ' ') {
    hide();
    left_click(x, y, (int16_t)(buttons & 1));
    show();
  }
  if (key == 13) {
    hide();
    right_click();
    show();
  }
  if (lower == 'c') {
    hide();
    int16_t had = step;
    step = 0;
    dragging = 0;
    clear_canvas();
    if (had > 0) draw_status();
    show();
  }
  for (int16_t t = 0; t < TOOLS; t++)
    if (lower == tool_keys[t] && (t != tool || step > 0)) {
      hide();
      pick_tool(t);
      show();
    }
  return 0;
}

static void paint(void) {
  for (;;) {
    /* The clicks since the last pass, as the mouse driver counted them, at
     * the place of the last press: a click shorter than a pass (a tap, or a
     * tool's click) is taken too, where the button state alone would miss
     * it. Then the pointer and a keystroke, read together, so that Space
     * and Enter click where the pointer is now. */
    int16_t lefts, left_x, left_y, rights, x, y, buttons;
    unsigned char key, aux;
    fg_mousedown(0, &lefts, &left_x, &left_y);
    fg_mousedown(1, &rights, NULL, NULL);
    fg_mousepos(&x, &y, &buttons);
    fg_intkey(&key, &aux);

    if (lefts > 0) {
      hide();
      left_click(left_x, left_y, (int16_t)(buttons & 1));
      show();
    } else if ((buttons & 1) && dragging && (x != last_x || y != last_y)) {
      /* A drag of the points tool joins the pointer's places. */
      hide();
      clip_to_canvas();
      fg_setcolor(ink);
      fg_line(last_x, last_y, x, y);
      last_x = x, last_y = y;
      show();
    }
    if (!(buttons & 1)) dragging = 0;
    if (rights > 0) {
      hide();
      right_click();
      show();
    }
    if (take_key(key, aux, x, y, buttons)) return;

    /* About 18 passes a second; one keystroke a pass. */
    fg_waitfor(1);
  }
}

int main(void) {
  int16_t mode;
  if (fg_testmode(18, 1)) mode = 18;
  else if (fg_testmode(13, 1)) mode = 13;
  else {
    printf("This program requires EGA or VGA graphics.\n");
    exit(1);
  }
  start_mode = (int16_t)fg_getmode();
  /* Setting the mode resets the mouse driver, so the mouse is looked for in
   * the mode it is used in. */
  fg_setmode(mode);
  if (fg_mouseini() < 1) {
    fg_setmode(start_mode);
    fg_reset();
    printf("This program requires a mouse.\n");
    exit(1);
  }

  max_x = (int16_t)fg_getmaxx();
  max_y = (int16_t)fg_getmaxy();
  scale = (int16_t)(max_x >= 639 ? 2 : 1);
  canvas_top = (int16_t)(4 * scale + 5);
  bar_y = (int16_t)(max_y - 20 * scale + 1);
  canvas_bottom = (int16_t)(bar_y - 1);
  tool_w = (int16_t)(20 * scale);
  swatch_w = (int16_t)(12 * scale);
  palette_x = (int16_t)(max_x + 1 - 16 * swatch_w);

  /* The pointer is hidden after fg_mouseini. */
  clear_canvas();
  draw_status();
  draw_bar();
  show();
  paint();

  fg_mousefin();
  fg_setmode(start_mode);
  fg_reset();
  return 0;
}
