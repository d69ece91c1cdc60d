// The adapter's character font (font8x8.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>

#include "core/font8x8.h"

namespace kit {
namespace {

bool blank(int code) {
  return std::all_of(kFont8x8[code], kFont8x8[code] + 8, [](uint8_t row) { return row == 0; });
}

// The PC leaves 0x00, the space and 0xFF blank and draws a glyph for every
// other code.
TEST(Font8x8, BlankCharacters) {
  for (int code = 0; code < 256; ++code) {
    const bool wanted = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(blank(code), wanted) << std::hex << std::showbase << code;
  }
}

// Every code's glyph, its 8 rows packed top row first (the top row in the
// high byte), three codes a line with the first code and, quoted, the
// characters code page 437 shows there. A regenerated font that changes,
// moves or drops any glyph fails here.
TEST(Font8x8, EveryCodesGlyphIsPinned) {
  static const uint64_t pinned[256] = {
      0x0000000000000000, 0x7e81a581bd99817e, 0x7effdbffc3e7ff7e,  // 00 " ☺☻"
      0x6cfefefe7c381000, 0x10387cfe7c381000, 0x387c38fefed61038,  // 03 "♥♦♣"
      0x10387cfefe7c1038, 0x0000183c3c180000, 0xffffe7c3c3e7ffff,  // 06 "♠•◘"
      0x003c664242663c00, 0xffc399bdbd99c3ff, 0x0f070f7dcccccc78,  // 09 "○◙♂"
      0x3c6666663c187e18, 0x3f333f303070f0e0, 0x7f637f636367e6c0,  // 0C "♀♪♫"
      0x18db3ce7e73cdb18, 0x80e0f8fef8e08000, 0x020e3efe3e0e0200,  // 0F "☼►◄"
      0x183c7e18187e3c18, 0x6666666666006600, 0x7fdbdb7b1b1b1b00,  // 12 "↕‼¶"
      0x3e613c66663c867c, 0x000000007e7e7e00, 0x183c7e187e3c18ff,  // 15 "§▬↨"
      0x183c7e1818181800, 0x181818187e3c1800, 0x00180cfe0c180000,  // 18 "↑↓→"
      0x003060fe60300000, 0x0000c0c0c0fe0000, 0x002466ff66240000,  // 1B "←∟↔"
      0x00183c7effff0000, 0x00ffff7e3c180000, 0x0000000000000000,  // 1E "▲▼ "
      0x183c3c1818001800, 0x6666240000000000, 0x6c6cfe6cfe6c6c00,  // 21 "!"#"
      0x183e603c067c1800, 0x00c6cc183066c600, 0x386c3876dccc7600,  // 24 "$%&"
      0x1818300000000000, 0x0c18303030180c00, 0x30180c0c0c183000,  // 27 "'()"
      0x00663cff3c660000, 0x0018187e18180000, 0x0000000000181830,  // 2A "*+,"
      0x0000007e00000000, 0x0000000000181800, 0x060c183060c08000,  // 2D "-./"
      0x386cc6d6c66c3800, 0x1838181818187e00, 0x7cc6061c3066fe00,  // 30 "012"
      0x7cc6063c06c67c00, 0x1c3c6cccfe0c1e00, 0xfec0c0fc06c67c00,  // 33 "345"
      0x3860c0fcc6c67c00, 0xfec60c1830303000, 0x7cc6c67cc6c67c00,  // 36 "678"
      0x7cc6c67e060c7800, 0x0018180000181800, 0x0018180000181830,  // 39 "9:;"
      0x060c1830180c0600, 0x00007e00007e0000, 0x6030180c18306000,  // 3C "<=>"
      0x7cc60c1818001800, 0x7cc6dededec07800, 0x386cc6fec6c6c600,  // 3F "?@A"
      0xfc66667c6666fc00, 0x3c66c0c0c0663c00, 0xf86c6666666cf800,  // 42 "BCD"
      0xfe6268786862fe00, 0xfe6268786860f000, 0x3c66c0c0ce663a00,  // 45 "EFG"
      0xc6c6c6fec6c6c600, 0x3c18181818183c00, 0x1e0c0c0ccccc7800,  // 48 "HIJ"
      0xe6666c786c66e600, 0xf06060606266fe00, 0xc6eefefed6c6c600,  // 4B "KLM"
      0xc6e6f6decec6c600, 0x7cc6c6c6c6c67c00, 0xfc66667c6060f000,  // 4E "NOP"
      0x7cc6c6c6c6ce7c0e, 0xfc66667c6c66e600, 0x3c6630180c663c00,  // 51 "QRS"
      0x7e7e5a1818183c00, 0xc6c6c6c6c6c67c00, 0xc6c6c6c6c66c3800,  // 54 "TUV"
      0xc6c6c6d6d6fe6c00, 0xc6c66c386cc6c600, 0x6666663c18183c00,  // 57 "WXY"
      0xfec68c183266fe00, 0x3c30303030303c00, 0xc06030180c060200,  // 5A "Z[\"
      0x3c0c0c0c0c0c3c00, 0x10386cc600000000, 0x00000000000000ff,  // 5D "]^_"
      0x30180c0000000000, 0x0000780c7ccc7600, 0xe0607c666666dc00,  // 60 "`ab"
      0x00007cc6c0c67c00, 0x1c0c7ccccccc7600, 0x00007cc6fec07c00,  // 63 "cde"
      0x3c6660f86060f000, 0x000076cccc7c0cf8, 0xe0606c766666e600,  // 66 "fgh"
      0x1800381818183c00, 0x060006060666663c, 0xe060666c786ce600,  // 69 "ijk"
      0x3818181818183c00, 0x0000ecfed6d6d600, 0x0000dc6666666600,  // 6C "lmn"
      0x00007cc6c6c67c00, 0x0000dc66667c60f0, 0x000076cccc7c0c1e,  // 6F "opq"
      0x0000dc766060f000, 0x00007ec07c06fc00, 0x3030fc3030361c00,  // 72 "rst"
      0x0000cccccccc7600, 0x0000c6c6c66c3800, 0x0000c6d6d6fe6c00,  // 75 "uvw"
      0x0000c66c386cc600, 0x0000c6c6c67e06fc, 0x00007e4c18327e00,  // 78 "xyz"
      0x0e18187018180e00, 0x1818181818181800, 0x7018180e18187000,  // 7B "{|}"
      0x76dc000000000000, 0x0010386cc6c6fe00, 0x7cc6c0c0c67c1830,  // 7E "~⌂Ç"
      0xcc00cccccccc7600, 0x0c187cc6fec07c00, 0x7c82780c7ccc7600,  // 81 "üéâ"
      0xc600780c7ccc7600, 0x3018780c7ccc7600, 0x3800780c7ccc7600,  // 84 "äàå"
      0x00007cc0c07c3060, 0x7c827cc6fec07c00, 0xc6007cc6fec07c00,  // 87 "çêë"
      0x30187cc6fec07c00, 0x6600381818183c00, 0x7c82381818183c00,  // 8A "èïî"
      0x3018003818183c00, 0xc6386cc6fec6c600, 0x38007cc6fec6c600,  // 8D "ìÄÅ"
      0x1830fec0f8c0fe00, 0x00007e187ed87e00, 0x3e6cccfeccccce00,  // 90 "ÉæÆ"
      0x7c827cc6c6c67c00, 0xc6007cc6c6c67c00, 0x30187cc6c6c67c00,  // 93 "ôöò"
      0x788400cccccc7600, 0x6030cccccccc7600, 0xc600c6c6c67e06fc,  // 96 "ûùÿ"
      0xc6386cc6c66c3800, 0xc600c6c6c6c67c00, 0x18187ec0c07e1818,  // 99 "ÖÜ¢"
      0x386c64f06066fc00, 0x66663c7e187e1818, 0x007048f870404000,  // 9C "£¥₧"
      0x001c3630fc303078, 0x1830780c7ccc7600, 0x0c18003818183c00,  // 9F "ƒáí"
      0x0c187cc6c6c67c00, 0x1830cccccccc7600, 0x76dc00dc66666600,  // A2 "óúñ"
      0x76dc00e6f6dece00, 0x3c6c6c3e007e0000, 0x386c6c38007c0000,  // A5 "Ñªº"
      0x1800181830633e00, 0x000000fec0c00000, 0x000000fe06060000,  // A8 "¿⌐¬"
      0x63e66c7e3366cc0f, 0x63e66c7a366adf06, 0x180018183c3c1800,  // AB "½¼¡"
      0x003366cc66330000, 0x00cc663366cc0000, 0x2288228822882288,  // AE "«»░"
      0x55aa55aa55aa55aa, 0x77dd77dd77dd77dd, 0x1818181818181818,  // B1 "▒▓│"
      0x18181818f8181818, 0x1010f010f0101010, 0x14141414f4141414,  // B4 "┤╡╢"
      0x00000000fc141414, 0x0000f010f0101010, 0x3636f606f6363636,  // B7 "╖╕╣"
      0x3636363636363636, 0x0000fe06f6363636, 0x3636f606fe000000,  // BA "║╗╝"
      0x14141414fc000000, 0x1010f010f0000000, 0x00000000f8181818,  // BD "╜╛┐"
      0x181818181f000000, 0x18181818ff000000, 0x00000000ff181818,  // C0 "└┴┬"
      0x181818181f181818, 0x00000000ff000000, 0x18181818ff181818,  // C3 "├─┼"
      0x10101f101f101010, 0x1414141417141414, 0x363637303f000000,  // C6 "╞╟╚"
      0x00003f3037363636, 0x3636f700ff000000, 0x0000ff00f7363636,  // C9 "╔╩╦"
      0x3636373037363636, 0x0000ff00ff000000, 0x3636f700f7363636,  // CC "╠═╬"
      0x1010ff00ff000000, 0x14141414ff000000, 0x0000ff00ff101010,  // CF "╧╨╤"
      0x00000000ff141414, 0x141414141f000000, 0x10101f101f000000,  // D2 "╥╙╘"
      0x00001f101f101010, 0x000000001f141414, 0x14141414ff141414,  // D5 "╒╓╫"
      0x1010ff10ff101010, 0x18181818f8000000, 0x000000001f181818,  // D8 "╪┘┌"
      0xffffffffffffffff, 0x00000000ffffffff, 0xf0f0f0f0f0f0f0f0,  // DB "█▄▌"
      0x0f0f0f0f0f0f0f0f, 0xffffffff00000000, 0x000076dcc8dc7600,  // DE "▐▀α"
      0x78ccccd8ccc6cc00, 0xfec6c0c0c0c0c000, 0x0000fe6c6c6c6c00,  // E1 "ßΓπ"
      0xfec6603060c6fe00, 0x00007ed8d8d87000, 0x0000666666667cc0,  // E4 "Σσµ"
      0x0076dc1818181800, 0x7e183c66663c187e, 0x386cc6fec66c3800,  // E7 "τΦΘ"
      0x386cc6c66c6cee00, 0x0e180c3e66663c00, 0x00007edbdb7e0000,  // EA "Ωδ∞"
      0x060c7edbdb7e60c0, 0x1e30607e60301e00, 0x007cc6c6c6c6c600,  // ED "φε∩"
      0x00fe00fe00fe0000, 0x18187e1818007e00, 0x6030183060007800,  // F0 "≡±≥"
      0x1830603018007800, 0x0814101010101010, 0x1010101010502000,  // F3 "≤⌠⌡"
      0x0018007e00180000, 0x0000649800649800, 0x386c6c3800000000,  // F6 "÷≈°"
      0x0000003030000000, 0x0000001800000000, 0x1f10109050301000,  // F9 "∙·√"
      0xa0d0909090000000, 0x780c18307c000000, 0x00003c3c3c3c0000,  // FC "ⁿ²■"
      0x0000000000000000,                                          // FF " "
  };
  for (int code = 0; code < 256; ++code) {
    uint64_t rows = 0;
    for (int row = 0; row < 8; ++row) rows = rows << 8 | kFont8x8[code][row];
    EXPECT_EQ(rows, pinned[code]) << std::hex << std::showbase << "code " << code << ": glyph "
                                  << rows;
  }
}

TEST(Font8x8, PrintableAsciiAreDrawnAndAllDifferent) {
  std::set<std::array<uint8_t, 8>> seen;
  for (int code = 0x21; code <= 0x7E; ++code) {
    EXPECT_FALSE(blank(code)) << "'" << char(code) << "' is blank";
    std::array<uint8_t, 8> glyph;
    std::copy(kFont8x8[code], kFont8x8[code] + 8, glyph.begin());
    EXPECT_TRUE(seen.insert(glyph).second) << "'" << char(code) << "' repeats an earlier glyph";
  }
}

// The block elements pin down row order and bit order.
TEST(Font8x8, BlockElements) {
  struct Case {
    int code;
    uint8_t rows[8];
  };
  const Case cases[] = {
      {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // full
      {0xDC, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},  // lower half
      {0xDD, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},  // left half
      {0xDE, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},  // right half
      {0xDF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},  // upper half
  };
  for (const Case &c : cases) {
    for (int row = 0; row < 8; ++row) {
      EXPECT_EQ(kFont8x8[c.code][row], c.rows[row]) << "code " << c.code << " row " << row;
    }
  }
}

// Punctuation that sits high or low in its cell, so that characters landing
// one code off, or upside down, show.
TEST(Font8x8, PunctuationHeight) {
  struct Case {
    char ch;
    int first_row, last_row;  // the rows it may use
  };
  const Case cases[] = {
      {'\'', 0, 3}, {'"', 0, 3}, {'^', 0, 3}, {'`', 0, 3}, {'_', 5, 7},
      {'.', 4, 7},  {',', 4, 7}, {'-', 2, 5}, {'~', 0, 4},
  };
  for (const Case &c : cases) {
    for (int row = 0; row < 8; ++row) {
      if (row < c.first_row || row > c.last_row) {
        EXPECT_EQ(kFont8x8[uint8_t(c.ch)][row], 0) << "'" << c.ch << "' row " << row;
      }
    }
  }
}

// How many separate lines cross one edge of a cell: 0, 1 (a single line) or
// 2 (a double line).
int lines_across(int code, char edge) {
  bool pixel[8];
  for (int i = 0; i < 8; ++i) {
    switch (edge) {
      case 't': pixel[i] = kFont8x8[code][0] >> (7 - i) & 1; break;
      case 'b': pixel[i] = kFont8x8[code][7] >> (7 - i) & 1; break;
      case 'l': pixel[i] = kFont8x8[code][i] >> 7 & 1; break;
      default: pixel[i] = kFont8x8[code][i] & 1; break;
    }
  }
  int runs = 0;
  for (int i = 0; i < 8; ++i) runs += pixel[i] && (i == 0 || !pixel[i - 1]);
  return runs;
}

// Box-drawing characters reach the edges of the cell where they join their
// neighbours, with single or double lines as code page 437 has them.
TEST(Font8x8, BoxDrawingJoinsItsNeighbours) {
  struct Case {
    int code;
    int up, down, left, right;
  };
  const Case cases[] = {
      // clang-format off
      {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0},
      {0xB6, 2, 2, 1, 0}, {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0},
      {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0}, {0xBB, 0, 2, 2, 0},
      {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
      {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
      {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1},
      {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2}, {0xC7, 2, 2, 0, 1},
      {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
      {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2},
      {0xCE, 2, 2, 2, 2}, {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1},
      {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1}, {0xD3, 2, 0, 0, 1},
      {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
      {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0},
      {0xDA, 0, 1, 0, 1},
      // clang-format on
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code);
    EXPECT_EQ(lines_across(c.code, 't'), c.up) << "top";
    EXPECT_EQ(lines_across(c.code, 'b'), c.down) << "bottom";
    EXPECT_EQ(lines_across(c.code, 'l'), c.left) << "left";
    EXPECT_EQ(lines_across(c.code, 'r'), c.right) << "right";
  }
}

}  // namespace
}  // namespace kit
