// The BIOS keyboard buffer, the keyboard operations and the mouse driver
// (fg_input.cpp), on the headless back-end's virtual clock.
#include <gtest/gtest.h>

#include "fg.h"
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

}  // namespace
