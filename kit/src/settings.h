// What a run is told before it starts: the KIT_ variables, and the input
// script KIT_INPUT names, read whole within a limit.
#ifndef KIT_SETTINGS_H
#define KIT_SETTINGS_H

#include <cstddef>
#include <string>

#include "backend/backends.h"
#include "core/types.h"
#include "screen_image.h"

namespace kit {

// The settings a run takes from KIT_ variables.
struct Settings {
  // The back-end KIT_VIDEO names; nullptr, the build's default
  // (default_backend()).
  const BackendEntry *video = nullptr;
  AdapterKind adapter = AdapterKind::vga;  // KIT_ADAPTER
  bool mouse = true;                       // KIT_MOUSE=none turns it off
  std::string input;                       // KIT_INPUT: the input script's path
  std::string input_text;                  // or the script itself (tests)
  std::string trace;                       // KIT_TRACE: the trace file's path
  std::string frames;                      // KIT_FRAMES: a folder for every presented frame
  std::string record;                      // KIT_RECORD: a GIF file of the whole run
  std::string input_record;                // KIT_INPUT_RECORD: the run's input as a script
  std::string sound_record;                // KIT_SOUND_RECORD: a WAV file of the speaker's sound
  record::Shape record_shape = record::Shape::screen;  // KIT_RECORD_SIZE: 4:3 or 1:1
  Scaling scaling = Scaling::sharp;                    // KIT_SCALE: sharp, exact or whole
};

// Reads the settings; on a value it cannot take, says why and returns false.
bool read_settings(Settings *out, std::string *error);

// The largest input script the kit reads. Parsing one holds at most about
// five times its size (the text, the events at 24 bytes for a line of 8
// bytes or more, the shots' names).
inline constexpr size_t kMaxScriptBytes = size_t{8} << 20;

// Reads the input script at path whole into *text, refusing a folder and
// anything longer than kMaxScriptBytes (a device such as /dev/zero
// included) before it can fill the memory; *error names KIT_INPUT.
bool read_script(const std::string &path, std::string *text, std::string *error);

}  // namespace kit

#endif
