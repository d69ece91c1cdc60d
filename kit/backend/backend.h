// The one interface between the emulated adapter and what shows it.
//
// A back-end presents the visual page, delivers the user's keys and mouse
// motion, tells the time and sleeps to a deadline. The headless one
// (kit/headless/), with its virtual clock and scripted input, stands behind
// it in every build, the window (kit/sdl/) or the web page (kit/web/) beside
// it. The adapter model above it never learns which one runs.
#ifndef KIT_BACKEND_BACKEND_H
#define KIT_BACKEND_BACKEND_H

#include <cstdint>
#include <string>

#include "core/types.h"
#include "platform/platform.h"

namespace kit {

// How the mode's pixels are spread over the picture (KIT_SCALE; the rule
// is kit/backend/scale.h's).
enum class Scaling {
  sharp,  // whole blocks, then a linear step to the 4:3 size
  exact,  // nearest-neighbour to the 4:3 size
  whole,  // whole blocks only, as near 4:3 as whole rows allow
};

// What the screen shows at this moment: the visual page in the mode's palette
// and the mouse pointer, which the back-end draws over the page and which is
// never part of page memory.
inline constexpr int kStampBlock = 16;

struct Picture {
  const uint8_t *pixels = nullptr;  // width * height palette indexes, row by row
  int width = 0;
  int height = 0;
  const Rgb *palette = nullptr;  // `colours` entries
  int colours = 0;
  // When each row of `pixels` was last written, one number a row, or nullptr
  // when not known. The numbers only grow, and the same number never stands
  // for two different contents of the row under the same `pixels` pointer,
  // so a reader that keeps the highest number it has seen can tell which
  // rows were written since, without comparing them (frame::Frame does).
  const uint64_t *row_stamps = nullptr;
  // With row_stamps, the highest of them in each block of kStampBlock rows
  // (the last block may be shorter), or nullptr: a reader passes over a
  // block none of whose rows is newer than it saw with one look.
  const uint64_t *block_stamps = nullptr;
  bool pointer_shown = false;
  int pointer_x = 0;
  int pointer_y = 0;
};

// The kit side, as a back-end sees it.
class Host {
 public:
  virtual ~Host() = default;
  virtual Picture picture() const = 0;
  // The running program's name, for a window title.
  virtual const char *program_name() const = 0;
  // How the picture is scaled (KIT_SCALE).
  virtual Scaling scaling() const = 0;
  // Grows whenever anything in picture() changes; a back-end presents when it
  // differs from the version it presented last.
  virtual uint64_t picture_version() const = 0;
  virtual void keystroke(uint8_t key, uint8_t aux) = 0;  // into the BIOS buffer
  virtual void mouse_moved(int x, int y) = 0;            // mode pixels
  virtual void mouse_buttons(int buttons) = 0;           // bit 0 left, 1 right, 2 middle
  // The pointer to (x, y) with these buttons, as one input: a script's
  // mouse line.
  virtual void mouse_event(int x, int y, int buttons) = 0;
  // The modifier keys held now, as the BIOS's shift flags (shift:: bits;
  // Ctrl and Alt for either key); other bits are dropped. A back-end tells
  // it whenever it changes.
  virtual void shift_flags(int flags) = 0;
  // A line in the trace, when a trace is kept: what the back-end did. The
  // kit traces the input it takes in and the frames itself.
  virtual void trace_event(const std::string &text) = 0;
  // The pictures counted as frames so far, the trace's `# frame N`: as each
  // of the kit's waits begins, a picture whose page pixels or palette
  // differ from the last frame's is one (after a text mode, the first
  // graphics picture is one whatever it holds). The same count on every
  // back-end, whatever it presents.
  virtual int frames() const = 0;
  // The window's own keys: a PNG of the screen in the current folder, and
  // a GIF recording started or stopped there. Each says on stderr what it wrote.
  virtual void save_screenshot() = 0;
  virtual void toggle_recording() = 0;
  // A handle woken when the run is to end (a signal came): an event wait
  // watches it beside the display's connection (platform::wait_for).
  virtual platform::WakeHandle wake_handle() const = 0;
  // Whether that has happened; a wait then returns at once and the kit ends
  // the program.
  virtual bool interrupted() const = 0;

  // The run's endings a back-end meets. A back-end never ends the process
  // itself: it asks the kit, which ends it with the right status (the
  // statuses are base/status.h's), says so, and completes the trace, the
  // recordings and the recorded input, the back-end's shutdown included.
  //
  // The connection to the display is gone: says so on stderr and ends the
  // program with the kit's status for it (4). The back-end must not touch
  // the display again, its shutdown included. Lost while the run is being
  // finished already, it ends the process at once with that status.
  [[noreturn]] virtual void display_lost(const std::string &why) = 0;
  // The user closed the window: the trace says so and the program ends as
  // its own exit(0) would.
  [[noreturn]] virtual void window_closed() = 0;
  // The input has run out (`what`: "the input script has no more events and
  // the program waits for input"): says so on stderr, with the tick, and
  // ends the program with the kit's status for it (3).
  [[noreturn]] virtual void input_ended(const std::string &what) = 0;
  // A file the back-end writes failed (what: the setting or script line,
  // the file, why): says so on stderr and ends the program with the kit's
  // status for it (5). While the program is already ending it returns, and
  // the kit ends the program with that status once the display is released.
  virtual void output_failed(const std::string &what) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Whether a graphics mode can be shown at all; when not, why (one line).
  virtual bool can_show_graphics(std::string *why) = 0;
  // Whether a mouse driver is present.
  virtual bool has_mouse() = 0;

  // A graphics mode was set: open the display for width by height pixels.
  virtual void enter_graphics(int width, int height) = 0;
  // A text mode was set: close the display and leave the terminal as it was.
  virtual void leave_graphics() = 0;

  virtual Nanos now() = 0;
  // Sleeps until the deadline while presenting changed pictures and handling
  // events. With wake_on_input it returns as soon as a keystroke or mouse
  // event has been delivered. kForever waits for input alone. It returns
  // early, too, once Host::interrupted(). The sleep is one: nothing but the
  // deadline, an event or Host::wake_handle() wakes the process meanwhile.
  virtual void wait_until(Nanos deadline, bool wake_on_input) = 0;
  // Delivers the events that are due without waiting.
  virtual void poll() = 0;

  // The program put the pointer somewhere (fg_mousemov).
  virtual void pointer_moved_by_program(int x, int y) = 0;

  // From `at` on the kit's clock the PC speaker plays a square wave of
  // 1193182 / divisor Hz, or nothing for 0 (core/speaker.h). `at` is the
  // moment the program's ticks put it at, which may lie a little behind the
  // back-end's own clock (a wait that woke late): a back-end that plays
  // sound keeps the times between changes, so that a tone lasts its ticks.
  // One that plays none (the headless one: the kit's trace and
  // KIT_SOUND_RECORD hold what sounded) leaves this as it is.
  virtual void speaker(uint16_t divisor, Nanos at) {
    (void)divisor;
    (void)at;
  }

  // The program is ending: release the display.
  virtual void shutdown() = 0;
};

}  // namespace kit

#endif
