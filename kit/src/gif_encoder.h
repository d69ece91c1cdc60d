// GIF89a files written with giflib's calls, for a build without giflib
// (Windows): the recorder (gif_recorder.cpp) calls these as it calls
// giflib's. The file's blocks are written here, a few bytes each (the
// header, the screen and image descriptors, the colour tables, the
// graphic-control and looping extensions); each image's LZW-coded pixels
// come from the system's encoder (platform::encode_image), which codes
// them exactly but whose own metadata writer cannot always give a frame
// its delay or a file its loop (Wine's answers E_NOTIMPL).
//
// Only what the recorder uses is here, with giflib's names, types and
// meanings, so that gif_recorder.cpp reads the same for both.
#ifndef KIT_GIF_ENCODER_H
#define KIT_GIF_ENCODER_H

#include <cstddef>
#include <cstdint>

using GifByteType = unsigned char;
using GifPixelType = unsigned char;
using GifWord = int;

struct GifColorType {
  GifByteType Red, Green, Blue;
};

struct ColorMapObject {
  int ColorCount;
  int BitsPerPixel;
  bool SortFlag;
  GifColorType *Colors;
};

struct GifImageDesc {
  GifWord Left, Top, Width, Height;
  bool Interlace;
  ColorMapObject *ColorMap;  // the last image's own table, kept until the next image
};

struct GraphicsControlBlock {
  int DisposalMode;
  bool UserInputFlag;
  int DelayTime;         // hundredths of a second
  int TransparentColor;  // NO_TRANSPARENT_COLOR for none
};

struct GifFileType;
using OutputFunc = int (*)(GifFileType *, const GifByteType *, int);

struct GifFileType {
  int Error;
  void *UserData;
  GifImageDesc Image;
  void *Private;  // the writer's own state (gif_encoder.cpp)
};

inline constexpr int GIF_OK = 1, GIF_ERROR = 0;
inline constexpr int DISPOSE_DO_NOT = 1;
inline constexpr int NO_TRANSPARENT_COLOR = -1;
inline constexpr int GRAPHICS_EXT_FUNC_CODE = 0xF9, APPLICATION_EXT_FUNC_CODE = 0xFF;
inline constexpr int E_GIF_ERR_WRITE_FAILED = 2, E_GIF_ERR_HAS_SCRN_DSCR = 3,
                     E_GIF_ERR_NO_COLOR_MAP = 5, E_GIF_ERR_DATA_TOO_BIG = 6,
                     E_GIF_ERR_NOT_ENOUGH_MEM = 7, E_GIF_ERR_DISK_IS_FULL = 8,
                     E_GIF_ERR_ENCODER = 100;

GifFileType *EGifOpen(void *user, OutputFunc write, int *error);
void EGifSetGifVersion(GifFileType *gif, bool gif89);
int EGifPutScreenDesc(GifFileType *gif, int width, int height, int colour_resolution,
                      int background, const ColorMapObject *map);
int EGifPutExtensionLeader(GifFileType *gif, int code);
int EGifPutExtensionBlock(GifFileType *gif, int length, const void *data);
int EGifPutExtensionTrailer(GifFileType *gif);
int EGifPutExtension(GifFileType *gif, int code, int length, const void *data);
size_t EGifGCBToExtension(const GraphicsControlBlock *gcb, GifByteType *extension);
int EGifPutImageDesc(GifFileType *gif, int left, int top, int width, int height, bool interlace,
                     const ColorMapObject *map);
int EGifPutLine(GifFileType *gif, GifPixelType *line, int length);
int EGifCloseFile(GifFileType *gif, int *error);
const char *GifErrorString(int code);
ColorMapObject *GifMakeMapObject(int count, const GifColorType *colours);
void GifFreeMapObject(ColorMapObject *map);

#endif
