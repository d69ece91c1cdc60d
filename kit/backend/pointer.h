// The mouse pointer that the frame (frame.h) draws over the picture: the
// same arrow in the window, on the web page, in recordings and screenshots.
#ifndef KIT_POINTER_H
#define KIT_POINTER_H

namespace kit::frame {

// An arrow in the manner of a DOS mouse driver's default one: white with a
// black outline, its hot spot at the tip, the top-left pixel. ' ' leaves the
// picture showing through.
inline constexpr int kPointerWidth = 11;
inline constexpr int kPointerHeight = 16;
inline constexpr const char *kPointerShape[kPointerHeight] = {
    "B          ",  //
    "BB         ",  //
    "BWB        ",  //
    "BWWB       ",  //
    "BWWWB      ",  //
    "BWWWWB     ",  //
    "BWWWWWB    ",  //
    "BWWWWWWB   ",  //
    "BWWWWWWWB  ",  //
    "BWWWWWWWWB ",  //
    "BWWWWWBBBBB",  //
    "BWWBWWB    ",  //
    "BWB BWWB   ",  //
    "BB   BWWB  ",  //
    "B    BWWB  ",  //
    "      BB   ",  //
};

}  // namespace kit::frame

#endif
