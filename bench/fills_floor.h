/* The floors of the fills' benchmark: the same jobs as fg_polyfill and
   fg_flood, written plainly over a page of a byte a pixel with no kit. */
#ifndef BENCH_FILLS_FLOOR_H
#define BENCH_FILLS_FLOOR_H

#ifdef __cplusplus
extern "C" {
#endif

/* The polygon of n vertices (x, y pairs) filled by the even-odd rule and
   outlined, in colour c, on a page of w by h bytes. */
void floor_polyfill(unsigned char *page, int w, int h, const int *xy, int n, unsigned char c);

/* The area of the seed's colour joined to (x, y) filled with c, which is
   another colour. */
void floor_flood(unsigned char *page, int w, int h, int x, int y, unsigned char c);

#ifdef __cplusplus
}
#endif

#endif
