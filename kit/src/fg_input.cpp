// The keyboard, through the BIOS keyboard buffer, and the mouse driver.
#include <algorithm>

#include "fg.h"
#include "kit.h"

using kit::Call;

namespace {

// Blocks until the queue holds a keystroke. A wait that returns with nothing queued just begins
// again, so the pop at the end does not meet an empty queue.
kit::Keystroke wait_for_keystroke(kit::Kit &k) {
  k.poll();
  while (k.keys.empty()) k.wait_until(kit::kForever, true);
  return k.keys.pop();
}

// A caller that wants only one of the two bytes may pass null for the other.
void put(unsigned char *to, uint8_t value) {
  if (to) *to = value;
}

}  // namespace

// Takes the next keystroke without waiting for one, where fg_getkey sleeps until there is one.
// Both remove it from the queue; fg_peekkey leaves it there.
void fg_intkey(unsigned char *key, unsigned char *aux) {
  if (kit::ended("fg_intkey")) {
    put(key, 0);
    put(aux, 0);
    return;
  }
  kit::Kit &k = kit::instance();
  Call c(k, "fg_intkey");
  k.poll_for_input();
  const kit::Keystroke s = k.keys.pop();
  put(key, s.key);
  put(aux, s.aux);
  c.results(s.key, s.aux);
}

void fg_getkey(unsigned char *key, unsigned char *aux) {
  if (kit::ended("fg_getkey")) {
    put(key, 0);
    put(aux, 0);
    return;
  }
  kit::Kit &k = kit::instance();
  Call c(k, "fg_getkey");
  const kit::Keystroke s = wait_for_keystroke(k);
  put(key, s.key);
  put(aux, s.aux);
  c.results(s.key, s.aux);
}

void fg_waitkey(void) {
  if (kit::ended("fg_waitkey")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_waitkey");
  // Polling before the clear lets keystrokes that come in with the poll be thrown away too;
  // otherwise a key pressed earlier could end the wait at once.
  k.poll();
  k.keys.clear();
  wait_for_keystroke(k);
}

int fg_peekkey(unsigned char *key, unsigned char *aux) {
  if (kit::ended("fg_peekkey")) {
    put(key, 0);
    put(aux, 0);
    return 0;
  }
  kit::Kit &k = kit::instance();
  Call c(k, "fg_peekkey");
  k.poll_for_input();
  const kit::Keystroke s = k.keys.peek();
  // Told from the queue itself and not from s.key, so a waiting keystroke whose key byte is 0
  // still answers 1.
  const int waiting = k.keys.empty() ? 0 : 1;
  put(key, s.key);
  put(aux, s.aux);
  c.results(waiting, s.key, s.aux);
  return waiting;
}

int fg_getshift(void) {
  if (kit::ended("fg_getshift")) return 0;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_getshift");
  k.poll_for_input();
  return c.result(k.shift);
}

int fg_mouseini(void) {
  if (kit::ended("fg_mouseini")) return -1;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_mouseini");
  if (!k.mouse.present) return c.result(-1);
  // The driver's reset: pointer hidden at the centre of the mode's screen.
  k.mouse.initialised = true;
  k.mouse.shown = false;
  // max_x is the last column, so 319 gives 160, and a last row of 199 gives 100.
  k.mouse.x = (k.adapter.max_x() + 1) / 2;
  k.mouse.y = (k.adapter.max_y() + 1) / 2;
  k.mouse.buttons = 0;
  // Old counts go with the reset, so fg_mousedown and fg_mouseup count from here.
  for (kit::ButtonLog *logs : {k.mouse.presses, k.mouse.releases})
    std::fill(logs, logs + kit::MouseState::kButtons, kit::ButtonLog{});
  k.pointer_changed();
  k.backend().pointer_moved_by_program(k.mouse.x, k.mouse.y);
  return c.result(3);
}

void fg_mousemov(int x, int y) {
  if (kit::ended("fg_mousemov")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_mousemov");
  c.args(x, y);
  // Ignored until fg_mouseini has found a mouse. After that a point outside the screen lands on
  // its edge: x = 400 with max_x 319 becomes 319.
  if (!k.mouse.initialised) return;
  k.mouse.x = std::clamp(x, 0, k.adapter.max_x());
  k.mouse.y = std::clamp(y, 0, k.adapter.max_y());
  k.pointer_changed();
  k.backend().pointer_moved_by_program(k.mouse.x, k.mouse.y);
}

void fg_mousevis(int state) {
  if (kit::ended("fg_mousevis")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_mousevis");
  c.args(state);
  const bool shown = state != 0;
  // The state is a plain switch and not a count, so one show undoes several hides, and asking for
  // the present state changes nothing.
  if (!k.mouse.initialised || shown == k.mouse.shown) return;
  k.mouse.shown = shown;
  k.pointer_changed();
}

void fg_mousepos(int16_t *x, int16_t *y, int16_t *buttons) {
  if (kit::ended("fg_mousepos")) {
    for (int16_t *to : {x, y, buttons})
      if (to) *to = 0;
    return;
  }
  kit::Kit &k = kit::instance();
  Call c(k, "fg_mousepos");
  k.poll_for_input();
  // Before fg_mouseini the answer is 0, 0 with no buttons, whatever k.mouse holds.
  const bool on = k.mouse.initialised;
  const int16_t px = on ? k.mouse.x : 0, py = on ? k.mouse.y : 0, pb = on ? k.mouse.buttons : 0;
  if (x) *x = px;
  if (y) *y = py;
  if (buttons) *buttons = pb;
  c.results(px, py, pb);
}

namespace {

// fg_mousedown and fg_mouseup: the driver's count for a button since the
// last ask, which the ask resets, and where the pointer was at the last one.
void button_log(const char *name, bool releases, int button, int16_t *count, int16_t *x,
                int16_t *y) {
  // These zeros are the answer when the kit has ended, the mouse is not initialised or the button
  // is out of range.
  int16_t n = 0, px = 0, py = 0;
  if (!kit::ended(name)) {
    kit::Kit &k = kit::instance();
    Call c(k, name);
    c.args(button);
    k.poll_for_input();
    if (k.mouse.initialised && button >= 0 && button < kit::MouseState::kButtons) {
      kit::ButtonLog &log = (releases ? k.mouse.releases : k.mouse.presses)[button];
      n = static_cast<int16_t>(log.count);
      px = static_cast<int16_t>(log.x);
      py = static_cast<int16_t>(log.y);
      // log is a reference, so this resets the kit's own count. The position stays: after three
      // presses one ask gives 3, and the next gives 0 with the same x and y.
      log.count = 0;
    }
    c.results(n, px, py);
  }
  if (count) *count = n;
  if (x) *x = px;
  if (y) *y = py;
}

}  // namespace

void fg_mousedown(int button, int16_t *count, int16_t *x, int16_t *y) {
  button_log("fg_mousedown", false, button, count, x, y);
}

void fg_mouseup(int button, int16_t *count, int16_t *x, int16_t *y) {
  button_log("fg_mouseup", true, button, count, x, y);
}

// Unhooks the event call-back that the kit gives the driver in the modes
// above 19; this kit has none of those, so there is nothing to undo.
void fg_mousefin(void) {
  if (kit::ended("fg_mousefin")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_mousefin");
}
