/* The recording's floor: giflib encoding the frames of a recording directly.
 * It reads a GIF the kit wrote (giflib's own decoder, not timed), then
 * encodes the same frames again with the calls the recorder makes (screen
 * and colour table, the looping extension, each frame's control extension,
 * its rectangle and its rows line by line) into memory, and prints the
 * encoding's time in nanoseconds, the least of `repeats` encodings, and
 * whether the bytes are the file's.
 *
 *   bench_floor_gif FILE.gif [REPEATS]   prints "NS same" or "NS differ"
 */
#include <gif_lib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

struct Out {
  unsigned char *bytes;
  size_t size, room;
};

static int put(GifFileType *gif, const GifByteType *b, int n) {
  struct Out *o = gif->UserData;
  if (o->size + (size_t)n > o->room) {
    o->room = (o->size + (size_t)n) * 2;
    o->bytes = realloc(o->bytes, o->room);
  }
  memcpy(o->bytes + o->size, b, (size_t)n);
  o->size += (size_t)n;
  return n;
}

/* An extension block list as giflib read it: each leader with the blocks
 * that continue it. */
static int put_extensions(GifFileType *gif, const ExtensionBlock *e, int count) {
  for (int i = 0; i < count;) {
    if (EGifPutExtensionLeader(gif, e[i].Function) != GIF_OK) return 0;
    do {
      if (EGifPutExtensionBlock(gif, e[i].ByteCount, e[i].Bytes) != GIF_OK) return 0;
      ++i;
    } while (i < count && e[i].Function == CONTINUE_EXT_FUNC_CODE);
    if (EGifPutExtensionTrailer(gif) != GIF_OK) return 0;
  }
  return 1;
}

static int encode(const GifFileType *in, struct Out *out) {
  int err = 0;
  GifFileType *gif = EGifOpen(out, put, &err);
  if (!gif) return 0;
  EGifSetGifVersion(gif, true);
  int ok = EGifPutScreenDesc(gif, in->SWidth, in->SHeight, in->SColorResolution,
                             in->SBackGroundColor, in->SColorMap) == GIF_OK;
  for (int i = 0; ok && i < in->ImageCount; ++i) {
    const SavedImage *s = &in->SavedImages[i];
    const GifImageDesc *d = &s->ImageDesc;
    ok = put_extensions(gif, s->ExtensionBlocks, s->ExtensionBlockCount) &&
         EGifPutImageDesc(gif, d->Left, d->Top, d->Width, d->Height, d->Interlace, d->ColorMap) ==
             GIF_OK;
    for (int y = 0; ok && y < d->Height; ++y)
      ok = EGifPutLine(gif, s->RasterBits + (size_t)y * d->Width, d->Width) == GIF_OK;
  }
  ok = ok && put_extensions(gif, in->ExtensionBlocks, in->ExtensionBlockCount);
  return EGifCloseFile(gif, &err) == GIF_OK && ok;
}

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000 + t.tv_nsec;
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: bench_floor_gif FILE.gif [REPEATS]\n");
    return 2;
  }
  const int repeats = argc > 2 ? atoi(argv[2]) : 1;
  int err = 0;
  GifFileType *in = DGifOpenFileName(argv[1], &err);
  if (!in || DGifSlurp(in) != GIF_OK) {
    fprintf(stderr, "bench_floor_gif: cannot read %s\n", argv[1]);
    return 1;
  }
  FILE *f = fopen(argv[1], "rb");
  if (!f) return 1;
  fseek(f, 0, SEEK_END);
  const long size = ftell(f);
  fseek(f, 0, SEEK_SET);
  unsigned char *file = malloc((size_t)size);
  if (fread(file, 1, (size_t)size, f) != (size_t)size) return 1;
  fclose(f);
  struct Out out = {malloc(1 << 20), 0, 1 << 20};
  long long best = -1;
  for (int r = 0; r < (repeats > 0 ? repeats : 1); ++r) {
    out.size = 0;
    const long long t0 = now_ns();
    if (!encode(in, &out)) {
      fprintf(stderr, "bench_floor_gif: encoding failed\n");
      return 1;
    }
    const long long t = now_ns() - t0;
    if (best < 0 || t < best) best = t;
  }
  const int same = out.size == (size_t)size && memcmp(out.bytes, file, (size_t)size) == 0;
  printf("%lld %s\n", best, same ? "same" : "differ");
  DGifCloseFile(in, &err);
  free(out.bytes);
  free(file);
  return 0;
}
