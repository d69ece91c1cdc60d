// What the dialog tests compare the screen with: the toolkit's glyphs drawn
// out as pixel art (top row first, as a person reads them), a text drawn
// from them, and input scripts of one keystroke a tick.
#ifndef TESTS_DIALOG_ART_H
#define TESTS_DIALOG_ART_H

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace dialog_test {

inline const char *glyph_art(char c) {
  // clang-format off
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'A': return "..#.." ".#.#." "#...#" "#####" "#...#";
    case 'B': return "####." "#...#" "####." "#...#" "####.";
    case 'C': return ".####" "#...." "#...." "#...." ".####";
    case 'D': return "####." "#...#" "#...#" "#...#" "####.";
    case 'E': return "#####" "#...." "####." "#...." "#####";
    case 'F': return "####." "#...." "####." "#...." "#....";
    case 'G': return ".####" "#...." "#..##" "#...#" ".###.";
    case 'H': return "#...#" "#...#" "#####" "#...#" "#...#";
    case 'I': return ".###." "..#.." "..#.." "..#.." ".###.";
    case 'J': return "..###" "...#." "...#." "#..#." ".##..";
    case 'K': return "#...#" "#..#." "###.." "#..#." "#...#";
    case 'L': return "#...." "#...." "#...." "#...." "#####";
    case 'M': return "#...#" "##.##" "#.#.#" "#.#.#" "#...#";
    case 'N': return "#...#" "##..#" "#.#.#" "#..##" "#...#";
    case 'O': return ".###." "#...#" "#...#" "#...#" ".###.";
    case 'P': return "####." "#...#" "####." "#...." "#....";
    case 'Q': return ".###." "#...#" "#...#" "#.#.#" ".####";
    case 'R': return "####." "#...#" "####." "#.#.." "#..#.";
    case 'S': return ".####" "#...." ".###." "....#" "####.";
    case 'T': return "#####" "..#.." "..#.." "..#.." "..#..";
    case 'U': return "#...#" "#...#" "#...#" "#...#" ".###.";
    case 'V': return "#...#" "#...#" "#...#" ".#.#." "..#..";
    case 'W': return "#...#" "#.#.#" "#.#.#" "##.##" "#...#";
    case 'X': return "#...#" ".#.#." "..#.." ".#.#." "#...#";
    case 'Y': return "#...#" ".#.#." "..#.." "..#.." "..#..";
    case 'Z': return "#####" "...#." "..#.." ".#..." "#####";
    case '0': return ".###." "#...#" "#...#" "#...#" ".###.";
    case '1': return "..#.." ".##.." "..#.." "..#.." ".###.";
    case '2': return ".##.." "#..#." "..#.." ".#..." "####.";
    case '5': return "#####" "#...." "####." "....#" ".###.";
    case '-': return "....." "....." ".###." "....." ".....";
    case ':': return "....." ".#..." "....." "....." ".#...";
  }
  // clang-format on
  return nullptr;  // a blank, or a mark without a glyph: the cell stays as it was
}

// Draws text with its first glyph's lower-left pixel at (x, y), 6 pixels a
// character. A character these tests have no art for fails the test.
inline void draw_expected_text(test::Image &img, const std::string &text, int x, int y,
                               uint8_t colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char *art = glyph_art(c);
    if (!art) {
      EXPECT_TRUE(c == ' ' || c == '!') << "no art for '" << c << "'";
      continue;
    }
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 5; ++col)
        if (art[row * 5 + col] == '#') img.set(x + 6 * int(i) + col, y - 4 + row, colour);
  }
}

// An input script: keystrokes one a tick from `first` on, each a key name
// or "raw KEY AUX".
inline std::string key_script(const std::vector<std::string> &keys, int first = 2) {
  std::string script;
  for (size_t i = 0; i < keys.size(); ++i) {
    const bool raw = keys[i].rfind("raw ", 0) == 0;
    script += std::to_string(first + int(i)) + (raw ? " " : " key ") + keys[i] + "\n";
  }
  return script;
}

}  // namespace dialog_test

#endif
