// The BIOS keyboard buffer, the keyboard operations and the mouse driver
// (fg_input.cpp), on the headless back-end's virtual clock.
#include <gtest/gtest.h>

#include "fg.h"
#include "kit.h"
#include "testing.h"

namespace {

TEST(KeyBuffer, HoldsFifteenKeystrokesAndDropsTheSixteenth) {
  kit::testing::start_headless();
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(kit::testing::press('a' + i, 0)) << i;
  EXPECT_FALSE(kit::testing::press('z', 0));
  unsigned char key = 1, aux = 1;
  for (int i = 0; i < 15; ++i) {
    fg_intkey(&key, &aux);
    EXPECT_EQ(key, 'a' + i);
    EXPECT_EQ(aux, 0);
  }
  fg_intkey(&key, &aux);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(aux, 0);
}

// A scripted burst of 20 keys at one tick loses what does not fit.
TEST(KeyBuffer, ABurstBeyondItsRoomIsLost) {
  std::string script;
  for (int i = 0; i < 20; ++i) script += "5 key " + std::string(1, char('a' + i)) + "\n";
  kit::testing::start_headless({.script = script});
  fg_waitfor(6);
  EXPECT_EQ(kit::testing::keys_waiting(), 15);
}

TEST(Keyboard, GetkeyWaitsAndWaitkeyDiscardsWhatWasWaiting) {
  kit::testing::start_headless({.script = "3 key F1\n7.5 key q\n"});
  kit::testing::press('x', 0);
  unsigned char key = 0, aux = 0;
  fg_getkey(&key, &aux);  // the waiting one, at once
  EXPECT_EQ(key, 'x');
  EXPECT_NEAR(kit::testing::ticks(), 0.0, 1e-6);
  fg_getkey(&key, &aux);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(aux, 59);
  EXPECT_NEAR(kit::testing::ticks(), 3.0, 1e-6);
  kit::testing::press('y', 0);
  fg_waitkey();  // 'y' is discarded, 'q' is the key it waits for
  EXPECT_NEAR(kit::testing::ticks(), 7.5, 1e-6);
  EXPECT_EQ(kit::testing::keys_waiting(), 0);
}

// A peek gives the keystroke that waits and leaves it for the next take;
// the shift flags follow the script's holds and releases.
TEST(Keyboard, PeekLeavesTheKeystrokeAndShiftFlagsFollowTheScript) {
  kit::testing::start_headless(
      {.script = "2 hold Shift\n2 hold Ctrl\n3 hold RShift\n3 hold Alt\n4 release Shift\n"
                 "4 release Ctrl\n5 release RShift\n5 release Alt\n5 hold Shift\n9 key q\n"});
  unsigned char key = 1, aux = 1;
  EXPECT_EQ(fg_peekkey(&key, &aux), 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(aux, 0);
  kit::testing::press(0, 59);
  kit::testing::press('x', 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(fg_peekkey(&key, &aux), 1);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(aux, 59);
  }
  EXPECT_EQ(fg_peekkey(nullptr, nullptr), 1);
  EXPECT_EQ(kit::testing::keys_waiting(), 2);
  fg_intkey(&key, &aux);
  EXPECT_EQ(aux, 59);
  EXPECT_EQ(fg_peekkey(&key, &aux), 1);
  EXPECT_EQ(key, 'x');

  const int flags[] = {0, 0, 2 | 4, 15, 1 | 8, 2};  // at ticks 0 to 5
  for (int tick = 0; tick <= 5; ++tick) {
    EXPECT_EQ(fg_getshift(), flags[tick]) << "tick " << tick;
    fg_waitfor(1);
  }
}

TEST(KeyboardDeathTest, WaitingAfterTheScriptsLastEventEndsTheRun) {
  EXPECT_EXIT(
      {
        kit::testing::start_headless({.script = "2 key a\n"});
        fg_waitkey();  // takes the key at tick 2
        fg_waitkey();
      },
      ::testing::ExitedWithCode(3), "no more events and the program waits for input");
}

TEST(Mouse, PointerStateFollowsTheDriversRules) {
  kit::testing::start_headless({.script = "2 mouse 400 -3 1\n"});
  int16_t x = 9, y = 9, b = 9;
  fg_setmode(19);
  fg_mousevis(1);  // before fg_mouseini: nothing
  EXPECT_FALSE(kit::testing::pointer_shown());
  EXPECT_EQ(fg_mouseini(), 3);
  EXPECT_FALSE(kit::testing::pointer_shown());
  fg_mousepos(&x, &y, &b);
  EXPECT_EQ(x, 160);
  EXPECT_EQ(y, 100);
  fg_mousevis(1);
  EXPECT_TRUE(kit::testing::pointer_shown());
  fg_waitfor(3);
  fg_mousepos(&x, &y, &b);
  EXPECT_EQ(x, 319);  // clamped to the screen
  EXPECT_EQ(y, 0);
  EXPECT_EQ(b, 1);
  fg_setmode(19);  // a mode set forgets the driver's set-up
  EXPECT_FALSE(kit::testing::mouse_initialised());

  kit::testing::start_headless({.mouse = false});
  EXPECT_EQ(fg_mouseini(), -1);
}

// A button's presses and releases between two asks: each change is
// counted at the pointer's place then, a press and its release within one
// tick as well, and each ask starts the count again.
TEST(Mouse, PressesAndReleasesAreCountedBetweenAsks) {
  kit::testing::start_headless(
      {.script = "1 mouse 5 6 1\n"                                      // before fg_mouseini
                 "3 mouse 10 20 1\n3 mouse 10 20 0\n"                   // a click in one tick
                 "5 mouse 30 40 1\n5 mouse 50 60 0\n5 mouse 70 80 1\n"  // two presses, one release
                 "5 mouse 90 100 7\n"                                   // right and middle down
                 "7 mouse 1 2 4\n"});                                   // left and right up
  struct Ask {
    int tick;  // asked after the wait up to it
    int button;
    bool down;  // fg_mousedown, else fg_mouseup
    int16_t count, x, y;
  };
  const Ask asks[] = {
      // clang-format off
      {2, 0, true, 0, 0, 0},    // not yet initialised: zeros
      {2, 0, false, 0, 0, 0},
      {4, 0, true, 1, 10, 20},  // the click fg_mousepos never sees
      {4, 0, false, 1, 10, 20},
      {4, 0, true, 0, 10, 20},  // asked again: none since, the last place kept
      {6, 0, true, 2, 70, 80},
      {6, 0, false, 1, 50, 60},
      {6, 1, true, 1, 90, 100},
      {6, 2, true, 1, 90, 100},
      {6, 2, false, 0, 0, 0},   // the middle button never came up
      {6, 3, true, 0, 0, 0},    // no such button
      {6, -1, false, 0, 0, 0},
      {8, 0, false, 1, 1, 2},
      {8, 1, false, 1, 1, 2},
      {8, 1, true, 0, 90, 100},
      // clang-format on
  };
  fg_setmode(19);
  int16_t x = 9, y = 9, b = 9;
  fg_waitfor(2);
  for (const Ask &a : asks) {
    if (a.tick == 4 && kit::testing::ticks() < 4) {
      EXPECT_EQ(fg_mouseini(), 3);  // its reset forgets the press at tick 1
      fg_waitfor(2);
      fg_mousepos(&x, &y, &b);
      EXPECT_EQ(b, 0);
    }
    while (kit::testing::ticks() < a.tick) fg_waitfor(1);
    int16_t count = -1, at_x = -1, at_y = -1;
    if (a.down) fg_mousedown(a.button, &count, &at_x, &at_y);
    else fg_mouseup(a.button, &count, &at_x, &at_y);
    const std::string what = std::string(a.down ? "down" : "up") + " button " +
                             std::to_string(a.button) + " at tick " + std::to_string(a.tick);
    EXPECT_EQ(count, a.count) << what;
    EXPECT_EQ(at_x, a.x) << what;
    EXPECT_EQ(at_y, a.y) << what;
  }
  fg_mousedown(0, nullptr, nullptr, nullptr);  // any pointer may be null
}

// The count holds at 32767 rather than wrap, and a mode set makes the
// driver answer zeros until fg_mouseini resets it.
TEST(Mouse, TheCountSaturatesAndAModeSetStopsIt) {
  kit::testing::start_headless();
  fg_setmode(19);
  fg_mouseini();
  kit::Kit &k = kit::instance();
  for (int i = 0; i < 40000; ++i) {
    k.mouse_buttons(2);
    k.mouse_buttons(0);
  }
  int16_t count = 0, x = -1, y = -1;
  fg_mousedown(1, &count, &x, &y);
  EXPECT_EQ(count, 32767);
  EXPECT_EQ(x, 160);
  EXPECT_EQ(y, 100);
  k.mouse_buttons(1);
  fg_setmode(19);
  fg_mousedown(0, &count, &x, &y);
  EXPECT_EQ(count, 0);
  fg_mouseini();
  fg_mousedown(0, &count, &x, &y);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

}  // namespace
