// The headless back-end's input script.
#include <gtest/gtest.h>

#include <cmath>

#include "base/script.h"
#include "core/clock.h"

namespace {

using Kind = kit::ScriptEvent::Kind;

// The text mixes a comment, a blank line, a CR before a newline and a last line with no newline,
// and its earliest event comes last. The checks therefore index the events by time and not by
// where they stand in the text.
TEST(Script, ReadsEveryKindOfEvent) {
  kit::Script script;
  std::string error;
  ASSERT_TRUE(
      kit::parse_script("# a comment\n\n"
                        "12 key a\n"
                        "3.5 key Esc\n"
                        "3.5 key F12\n"
                        "4 raw 0 0x3b\n"
                        "5 mouse 10 20\n"
                        "6 mouse 1 2 3\r\n"
                        "7 shot out.png\n"
                        "0 key space",
                        "s", &script, &error))
      << error;
  const std::vector<kit::ScriptEvent> &events = script.events;
  // An ASSERT, because the checks below index up to events[7] and must not run on a shorter list.
  ASSERT_EQ(events.size(), 8u);
  // In time order, lines of the same tick as written.
  EXPECT_EQ(events[0].line, 10);
  // Tick 0 is written on the tenth line, after the comment, the blank line and seven events, yet
  // it sorts to the front.
  EXPECT_EQ(events[0].key, ' ');
  EXPECT_EQ(events[1].key, 27);
  EXPECT_EQ(events[2].aux, 134);
  // A fraction is that part of a tick, rounded to a nanosecond, added to the start of the whole
  // tick: 3.5 is the start of tick 3 plus half a tick.
  EXPECT_EQ(events[1].at, kit::clock::start_of_tick(3) + llround(0.5 * kit::clock::kTickNs));
  EXPECT_EQ(events[3].key, 0);
  EXPECT_EQ(events[3].aux, 59);
  EXPECT_EQ(events[4].kind, Kind::mouse);
  EXPECT_EQ(events[4].y, 20);
  // This line ends in \r\n, so the 3 is read as the buttons only if the CR is not taken as part of
  // the word.
  EXPECT_EQ(events[5].buttons, 3);
  EXPECT_EQ(events[6].kind, Kind::shot);
  // The file name is looked up through the script that holds the event, not read from the event
  // alone.
  EXPECT_STREQ(script.file(events[6]), "out.png");
  EXPECT_EQ(events[7].key, 'a');
  EXPECT_EQ(events[7].at, kit::clock::start_of_tick(12));
}

// The modifier keys: which shift flag each name stands for, in any case.
TEST(Script, HoldAndReleaseNameAModifier) {
  kit::Script script;
  std::string error;
  ASSERT_TRUE(
      kit::parse_script("1 hold Shift\n2 hold rshift\n3 hold CTRL\n"
                        "3 hold Alt\n4 release shift\n",
                        "s", &script, &error))
      << error;
  // These are the BIOS shift flags: right Shift 1, left Shift 2, Ctrl 4, Alt 8. A plain "Shift"
  // means the left one, and the event carries the flag in its buttons field.
  const struct {
    Kind kind;
    int bit;
  } want[] = {
      {Kind::hold, 2}, {Kind::hold, 1}, {Kind::hold, 4}, {Kind::hold, 8}, {Kind::release, 2}};
  ASSERT_EQ(script.events.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(script.events[i].kind, want[i].kind) << i;
    EXPECT_EQ(script.events[i].buttons, want[i].bit) << i;
  }
}

// Many lines of one tick out of order with others: each tick's lines keep
// the order they were written in.
TEST(Script, SortsByTickKeepingTheWrittenOrderWithinATick) {
  // Every third line is at tick 9 and the rest at tick 2, so 200 lines must move ahead of 100. A
  // sort that is not stable could keep a handful of lines in order by luck, but hardly this many.
  std::string text;
  // The key is taken modulo 256 because raw accepts only byte values; "raw 256 0" is refused.
  for (int i = 0; i < 300; ++i)
    text += std::to_string(i % 3 == 0 ? 9 : 2) + " raw " + std::to_string(i % 256) + " 0\n";
  kit::Script script;
  std::string error;
  ASSERT_TRUE(kit::parse_script(text, "s", &script, &error)) << error;
  ASSERT_EQ(script.events.size(), 300u);
  for (size_t i = 1; i < script.events.size(); ++i) {
    const kit::ScriptEvent &a = script.events[i - 1], &b = script.events[i];
    EXPECT_TRUE(a.at < b.at || (a.at == b.at && a.line < b.line)) << i;
  }
}

TEST(Script, KeyNamesGiveThePcsCodes) {
  // A key with a character gives it in key and leaves aux 0; a key without one gives key 0 and its
  // scan code in aux. F11 is 133, not the 69 that would follow F10.
  struct Case {
    const char *name;
    int key, aux;
  } cases[] = {{"Enter", 13, 0}, {"backspace", 8, 0}, {"Tab", 9, 0},    {"Up", 0, 72},
               {"PgUp", 0, 73},  {"Left", 0, 75},     {"Right", 0, 77}, {"Down", 0, 80},
               {"PgDn", 0, 81},  {"Ins", 0, 82},      {"Del", 0, 83},   {"Home", 0, 71},
               {"End", 0, 79},   {"F1", 0, 59},       {"F10", 0, 68},   {"F11", 0, 133},
               {"~", '~', 0},    {"A", 'A', 0}};
  for (const Case &c : cases) {
    // Both start at 1, so that an expected 0 passes only if the call really stored it.
    uint8_t key = 1, aux = 1;
    ASSERT_TRUE(kit::key_from_name(c.name, &key, &aux)) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
    EXPECT_EQ(aux, c.aux) << c.name;
  }
}

// Decimal with any leading zeros, or 0x hexadecimal; never octal.
TEST(Script, NumbersAreDecimalOrHexadecimal) {
  // A leading zero must not change the base: 010 is 10, not 8, and 08 is a number although it has
  // no octal reading. Fields that a kind of line does not use are expected to be 0.
  struct Case {
    const char *line;
    int key, aux, x, y;
    double tick;
  } cases[] = {
      // clang-format off
      {"1 raw 010 0", 10, 0, 0, 0, 1},      {"1 raw 08 09", 8, 9, 0, 0, 1},
      {"1 raw 0x10 0XfF", 16, 255, 0, 0, 1}, {"1 mouse 0100 050", 0, 0, 100, 50, 1},
      {"1 mouse -010 -0x10", 0, 0, -10, -16, 1}, {"010 key a", 'a', 0, 0, 0, 10},
      {"0010.50 key a", 'a', 0, 0, 0, 10.5},  {"1573039.999 key a", 'a', 0, 0, 0, 1573039.999},
      // clang-format on
  };
  for (const Case &c : cases) {
    kit::Script script;
    std::string error;
    ASSERT_TRUE(kit::parse_script(c.line, "s", &script, &error)) << c.line << ": " << error;
    ASSERT_EQ(script.events.size(), 1u);
    const kit::ScriptEvent &e = script.events[0];
    EXPECT_EQ(e.key, c.key) << c.line;
    EXPECT_EQ(e.aux, c.aux) << c.line;
    EXPECT_EQ(e.x, c.x) << c.line;
    EXPECT_EQ(e.y, c.y) << c.line;
    // Compared within a tolerance, since the time was rounded to a nanosecond and turning it back
    // into ticks need not give the same double.
    EXPECT_NEAR(kit::clock::ticks_real(e.at), c.tick, 1e-6) << c.line;
  }
}

TEST(Script, RefusesAMalformedLineByItsNumber) {
  // Strings with a length, since a plain literal would end at its first NUL: "80", the NUL and
  // "junk key Enter" make 17 bytes. The big numbers are chosen to wrap into valid ones:
  // 18446744073709551617 is 2^64 + 1 and 4294967297 is 2^32 + 1, so a parser that dropped the high
  // bits would read 1 and accept the line.
  const std::string bad[] = {
      // clang-format off
      "key a",           "x key a",       "-1 key a",        "1 key",          "1 key Foo",
      "1 key ab",        "1 raw 1",       "1 raw 256 0",     "1 raw a b",      "1 mouse 1",
      "1 mouse 1 2 9",   "1 shot",        "1 shot a b",      "1 jump 3",       "1e400 key a",
      "nan key a",       "1e3 key a",     "0x10 key a",      "12. key a",      ".5 key a",
      "1573040 key a",   "99999999999999999999 key a",       "1 raw 0x 0",     "1 raw - 0",
      "1 raw -1 0",      "1 mouse 32768 0", "1 mouse 1 2 -0", "1 raw 1 2 3 4 5 6",
      // Numbers too big for any integer the parser holds.
      "1 raw 99999999999999999999 0", "1 raw 0 0x10000000000000000",
      "1 mouse 18446744073709551617 0", "1 mouse 1 2 4294967297",
      // A NUL byte cuts no word short, wherever it is.
      std::string("80\0junk key Enter", 17), std::string("40 shot a.png\0/x", 16),
      std::string("# a comment\0", 12), std::string("1 key a\0", 8),
      "1 shot a\x1b[2J.png", "1 key a\x7f",
      "1 hold",          "1 hold a",      "1 hold Shift Ctrl", "1 release LShift", "1 hold Esc",
      "1 HOLD Shift",
      // clang-format on
  };
  for (const std::string &line : bad) {
    kit::Script script;
    std::string error;
    EXPECT_FALSE(kit::parse_script("1 key a\n" + line + "\n", "in.txt", &script, &error)) << line;
    // rfind with position 0 matches only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("in.txt:2: ", 0), 0u) << error;
  }
}

// A message quotes the line, cut to a readable length, with no byte that a
// terminal would take as a command.
TEST(Script, MessagesAreShortAndPrintable) {
  // One line is 50 MiB long. Another holds 1000 escape bytes, which would take 4000 characters
  // once written as \x1b, so the limit has to hold for the escaped text and not just for the bytes
  // quoted.
  const std::string lines[] = {
      "1 key " + std::string(50 << 20, 'x'),
      "1 shot \x1b]0;title\x07\x1b[2J" + std::string(1000, '\x1b'),
      std::string("1 key \0\x9b\xff", 9),
  };
  for (const std::string &line : lines) {
    kit::Script script;
    std::string error;
    ASSERT_FALSE(kit::parse_script(line, "in\x1b.txt", &script, &error));
    EXPECT_LT(error.size(), 600u);
    // The script's own name is escaped as well, not only the quoted line.
    EXPECT_EQ(error.rfind("in\\x1b.txt:1: ", 0), 0u) << error;
    for (const char c : error) {
      // A plain char may be signed, which would make bytes such as 0x9b negative; the cast gives 0
      // to 255 on any platform.
      const unsigned char u = static_cast<unsigned char>(c);
      ASSERT_TRUE(u >= 0x20 && u < 0x7f) << "byte " << int(u) << " in " << error;
    }
  }
}

}  // namespace

namespace {

// What the kit writes when it records a run reads back as the same events
// at the same nanosecond: whole ticks as whole numbers, any other time as
// the shortest fraction that lands on it.
TEST(ScriptWriting, TicksReadBackExactly) {
  const struct {
    kit::Nanos at;
    const char *text;  // nullptr: only the round trip is checked
  } cases[] = {
      {0, "0"},
      {kit::clock::start_of_tick(81), "81"},
      {kit::clock::start_of_tick(81) + 1, nullptr},
      {kit::clock::start_of_tick(12) + std::llround(kit::clock::kTickNs / 2), "12.5"},
      {kit::clock::start_of_tick(13) - 1, nullptr},  // a nanosecond short of a whole tick
      {1'000'000'007, nullptr},
      {kit::clock::start_of_tick(kit::kMaxTick - 1) + 12345, nullptr},
  };
  for (const auto &c : cases) {
    const std::string text = kit::format_tick(c.at);
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
    kit::Script script;
    std::string error;
    ASSERT_TRUE(kit::parse_script(text + " key a\n", "s", &script, &error)) << error;
    // Exact to the nanosecond, with no tolerance: a recorded run must replay its events at the
    // very times they had.
    EXPECT_EQ(script.events[0].at, c.at) << text;
  }
}

TEST(ScriptWriting, KeystrokesAreNamedWhereANameGivesThem) {
  // The raw form is the fallback for a pair that no name gives. 'a' with aux 30 is one of these:
  // "key a" reads back with aux 0 and would lose the 30.
  const struct {
    uint8_t key, aux;
    const char *words;
  } cases[] = {
      // clang-format off
      {'a', 0, "key a"},      {'#', 0, "key #"},   {27, 0, "key Esc"},   {8, 0, "key Backspace"},
      {32, 0, "key Space"},   {0, 59, "key F1"},   {0, 73, "key PgUp"},  {0, 134, "key F12"},
      {1, 0, "raw 1 0"},      {0, 3, "raw 0 3"},   {'a', 30, "raw 97 30"}, {0, 0, "raw 0 0"},
      // clang-format on
  };
  for (const auto &c : cases) {
    const std::string words = kit::key_event(c.key, c.aux);
    EXPECT_EQ(words, c.words);
    kit::Script script;
    std::string error;
    // key_event gives only the words after the time, so the test puts a tick in front to make a
    // whole line.
    ASSERT_TRUE(kit::parse_script("1 " + words + "\n", "s", &script, &error)) << error;
    EXPECT_EQ(script.events[0].key, c.key) << words;
    EXPECT_EQ(script.events[0].aux, c.aux) << words;
  }
}

TEST(ScriptWriting, ModifiersAndMouseLinesReadBackAsWritten) {
  // The modifier rows leave out x and y, which are then 0, so the loop also checks that hold and
  // release events have no position. The mouse row takes a negative x and 32767, the largest value
  // next to the refused 32768.
  const struct {
    std::string words;
    Kind kind;
    int bits;  // the modifier's shift bit, or the mouse's buttons
    int x, y;
  } cases[] = {
      {kit::modifier_event(kit::shift::kLeftShift, true), Kind::hold, kit::shift::kLeftShift},
      {kit::modifier_event(kit::shift::kRightShift, false), Kind::release, kit::shift::kRightShift},
      {kit::modifier_event(kit::shift::kCtrl, true), Kind::hold, kit::shift::kCtrl},
      {kit::modifier_event(kit::shift::kAlt, false), Kind::release, kit::shift::kAlt},
      {kit::mouse_event(-3, 32767, 5), Kind::mouse, 5, -3, 32767},
  };
  // The words themselves are checked here because the round trip below would pass with any
  // spelling the parser accepts, such as "hold shift".
  EXPECT_EQ(cases[0].words, "hold Shift");
  EXPECT_EQ(cases[1].words, "release RShift");
  for (const auto &c : cases) {
    kit::Script script;
    std::string error;
    ASSERT_TRUE(kit::parse_script("1 " + c.words + "\n", "s", &script, &error)) << error;
    const kit::ScriptEvent &e = script.events[0];
    EXPECT_EQ(e.kind, c.kind) << c.words;
    EXPECT_EQ(e.buttons, c.bits) << c.words;
    EXPECT_EQ(e.x, c.x) << c.words;
    EXPECT_EQ(e.y, c.y) << c.words;
  }
}

}  // namespace
