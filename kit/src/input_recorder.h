// KIT_INPUT_RECORD: the run's input written as an input script
// (base/script.h), each event at the kit's tick at which the program
// took it in (session.h says how those are chosen in a window), so that
// KIT_VIDEO=headless KIT_INPUT=FILE replays the run. The file takes its name
// only once whole (outputs::WholeFile), when the run ends, however it ends.
#ifndef KIT_INPUT_RECORDER_H
#define KIT_INPUT_RECORDER_H

#include <cstdint>
#include <string>

#include "base/outputs.h"
#include "core/types.h"

namespace kit {

class InputRecord {
 public:
  // Opens the file and writes `header`, comment lines that say what the
  // script was made with; false with *error naming KIT_INPUT_RECORD.
  bool start(const std::string &path, const std::string &header, std::string *error);
  bool on() const { return file_.stream() != nullptr; }

  void key(Nanos t, uint8_t key, uint8_t aux);
  // The pointer moved (or a script's mouse event came), with these buttons.
  void mouse(Nanos t, int x, int y, int buttons);
  // The buttons changed, the pointer at (x, y). Right after a mouse line of
  // the same tick that line takes them instead of a line of its own: a
  // replay delivers both at once all the same, and a motion and its buttons
  // stay one line. Only one change is taken so: a press and its release in
  // one tick stay two lines, so that the replay's press counts see the click.
  void buttons(Nanos t, int x, int y, int buttons);
  // A modifier (its bit of the shift flags) went down or up.
  void modifier(Nanos t, int bit, bool held);
  // Writes the last line, which says when and how the run ended, and gives
  // the file its name; a failure ends the run with the kit's status for it.
  void finish(Nanos t, const std::string &ending);
  // The run was refused before it ran: no file.
  void drop() { file_.discard(); }

 private:
  void line(Nanos t, const std::string &event);
  // Writes the mouse line held back for buttons() to complete, if any.
  void write_held();

  std::string path_;
  // The last mouse line, not yet written.
  bool held_ = false;
  Nanos held_t_ = 0;
  int held_x_ = 0, held_y_ = 0, held_buttons_ = 0;
  bool held_took_buttons_ = false;  // the held line has a change of buttons already
  outputs::WholeFile file_;
  bool failed_ = false;
};

}  // namespace kit

#endif
