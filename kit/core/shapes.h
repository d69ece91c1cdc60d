// The drawing rules beyond rectangles, bitmaps and cell text: points and
// pixel reads, lines and dashed lines, polygons, ellipses and circles, flood
// fills, images of a byte a pixel and text at a pixel position. Written once
// for every build over the plotting policy of core/draw.h, which for these
// rules has two members more:
//   uint8_t get(int x, int y);              the palette index of a pixel
//   void plot(int x, int y, uint8_t index); one pixel takes that index, not
//                                           the ink
// A policy may have members more for what its memory does better than the
// rules' own: fill_marks() and fill_stack() (flood.h) and poly_scratch(n)
// (polyfill.h) lend working storage, and row_bytes(y) (flood.h) hands a
// page of a byte a pixel's row to read directly.
//
// Every rule of these files is clipped to a clipping region and to the
// page, takes no int argument's overflow, and loops only over what lies on
// the page, so that a line or a shape far larger than the page
// costs no more than one across it.
#ifndef KIT_CORE_SHAPES_H
#define KIT_CORE_SHAPES_H

// One file a job: the pen and the pixel (pen.h), lines and outlines
// (lines.h), filled polygons (polyfill.h), ellipses and circles
// (ellipses.h), flood fills (flood.h), images and text (images.h).
#include "core/ellipses.h"
#include "core/flood.h"
#include "core/images.h"
#include "core/lines.h"
#include "core/pen.h"
#include "core/polyfill.h"

#endif
