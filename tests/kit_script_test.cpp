// The headless back-end's input script.
#include <gtest/gtest.h>

#include <cmath>

#include "clock.h"
#include "script.h"

namespace {

using Kind = kit::ScriptEvent::Kind;

TEST(Script, ReadsEveryKindOfEvent) {
  std::vector<kit::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(kit::parse_script("# a comment\n\n"
                                "12 key a\n"
                                "3.5 key Esc\n"
                                "3.5 key F12\n"
                                "4 raw 0 0x3b\n"
                                "5 mouse 10 20\n"
                                "6 mouse 1 2 3\r\n"
                                "7 shot out.png\n"
                                "0 key space\n",
                                "s", &events, &error))
      << error;
  // The comment and the blank line yield no event but still count as lines, so the last line, at
  // tick 0, is number 10 and sorts first.
  ASSERT_EQ(events.size(), 8u);
  // In time order, lines of the same tick as written.
  EXPECT_EQ(events[0].line, 10);
  EXPECT_EQ(events[0].key, ' ');
  EXPECT_EQ(events[1].key, 27);
  // F12 shares tick 3.5 with Esc and must stay behind it, so the sort has to be stable.
  EXPECT_EQ(events[2].aux, 134);
  // A fractional tick is an offset into its tick: 3.5 is the start of tick 3 plus half of kTickNs,
  // rounded to a whole number.
  EXPECT_EQ(events[1].at, kit::clock::start_of_tick(3) + llround(0.5 * kit::clock::kTickNs));
  EXPECT_EQ(events[3].key, 0);
  // Raw codes may be hexadecimal: 0x3b is 59, the code F1 gives as well.
  EXPECT_EQ(events[3].aux, 59);
  EXPECT_EQ(events[4].kind, Kind::mouse);
  EXPECT_EQ(events[4].y, 20);
  // This line ends in a carriage return, which must not spoil its last field.
  EXPECT_EQ(events[5].buttons, 3);
  EXPECT_EQ(events[6].kind, Kind::shot);
  EXPECT_EQ(events[6].file, "out.png");
  EXPECT_EQ(events[7].key, 'a');
  EXPECT_EQ(events[7].at, kit::clock::start_of_tick(12));
}

TEST(Script, KeyNamesGiveThePcsCodes) {
  struct Case {
    const char *name;
    // A key without a character has key 0 and its code in aux; the others have aux 0.
    int key, aux;
  } cases[] = {{"Enter", 13, 0}, {"backspace", 8, 0}, {"Tab", 9, 0},  {"Up", 0, 72},
               {"PgUp", 0, 73},  {"Left", 0, 75},     {"Right", 0, 77}, {"Down", 0, 80},
               {"PgDn", 0, 81},  {"Ins", 0, 82},      {"Del", 0, 83},   {"Home", 0, 71},
               {"End", 0, 79},   {"F1", 0, 59},       {"F10", 0, 68},   {"F11", 0, 133},
               {"~", '~', 0},    {"A", 'A', 0}};
  for (const Case &c : cases) {
    // Both start at 1, so an expected 0 passes only if the call stores it.
    uint8_t key = 1, aux = 1;
    ASSERT_TRUE(kit::key_from_name(c.name, &key, &aux)) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
    EXPECT_EQ(aux, c.aux) << c.name;
  }
}

TEST(Script, RefusesAMalformedLineByItsNumber) {
  // Among the limits: raw 256 does not fit a byte, 1e400 overflows a double, and nan parses as a
  // number but gives no time.
  const char *bad[] = {
      "key a",           "x key a",    "-1 key a",     "1 key",      "1 key Foo",
      "1 key ab",        "1 raw 1",    "1 raw 256 0",  "1 raw a b",  "1 mouse 1",
      "1 mouse 1 2 9",   "1 shot",     "1 shot a b",   "1 jump 3",   "1e400 key a",
      "nan key a",
  };
  for (const char *line : bad) {
    std::vector<kit::ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(kit::parse_script(std::string("1 key a\n") + line + "\n", "in.txt", &events, &error))
        << line;
    EXPECT_EQ(error.rfind("in.txt:2: ", 0), 0u) << error;
  }
}

}  // namespace
