/*
 * Feeds the host's current picture to up to two GIF recorders, one for the whole run and one
 * toggled by a key, and writes single screenshots on request. Both recorders share the shape, the
 * scaling, the clock and one record of the last picture version sampled. A recorder lives from its
 * creation until it finishes, fails or is dropped, and a null pointer means that none is running.
 * Outcomes go to stderr, and successful key actions also go to the host's trace.
 */
#include "screen_recordings.h"

#include <cstdio>

#include "base/outputs.h"
#include "base/printable.h"
#include "ending.h"
#include "screenshot.h"

namespace kit {

namespace {

// What a finished recording says about itself.
std::string recording_summary(const record::GifRecorder &r) {
  char text[96];
  // Hundredths of a second become seconds, so 250 centiseconds print as 2.50 s.
  std::snprintf(text, sizeof text, "%d frames, %.2f s", r.frames_written(),
                r.written_centiseconds() / 100.0);
  return text;
}

}  // namespace

Recordings::Recordings(Host &host, std::function<Nanos()> now, record::Shape shape, Scaling scaling)
    : host_(host), now_(std::move(now)), shape_(shape), scaling_(scaling) {}

Recordings::~Recordings() = default;

bool Recordings::start(const std::string &path, std::string *error) {
  recording_ = record::GifRecorder::create(path, shape_, scaling_, error);
  if (!recording_) {
    *error = "KIT_RECORD=" + *error;
    return false;
  }
  return true;
}

// Samples only when the host's version number differs from the last one taken. With no recorder
// running it returns before noting the version.
void Recordings::record_screen() {
  if (!recording_ && !key_recording_) return;
  const uint64_t version = host_.picture_version();
  if (version == recorded_version_) return;
  recorded_version_ = version;
  const Picture pic = host_.picture();
  const Nanos t = now_();
  if (recording_) {
    recording_->sample(pic, t);
    if (!recording_->error().empty()) {
      // Copied first, because the reset below destroys the recorder that holds the message. What
      // finish reports is discarded in favour of this earlier cause.
      const std::string why = recording_->error();
      std::string ignored;
      recording_->finish(t, &ignored);
      recording_.reset();
      output_failed("KIT_RECORD=" + why);
    }
  }
  if (key_recording_) {
    key_recording_->sample(pic, t);
    if (!key_recording_->error().empty()) stop_key_recording(t);
  }
}

void Recordings::drop() {
  recording_.reset();
  key_recording_.reset();
}

void Recordings::finish() {
  // One reading of the clock, so both recordings end at the same time.
  const Nanos t = now_();
  if (recording_) {
    std::string error;
    const bool recorded = recording_->finish(t, &error);
    const bool empty = recording_->showed_nothing();
    const std::string path = recording_->path();
    recording_.reset();
    if (!recorded) output_failed("KIT_RECORD=" + error);
    else if (empty)
      std::fprintf(stderr,
                   "kit: KIT_RECORD=%s: not written: the program showed no graphics screen\n",
                   printable(path).c_str());
  }
  if (key_recording_) stop_key_recording(t);
}

// Needs a running key recording, and leaves none whatever the result. A recording that finished
// but showed nothing counts as not written, so its file is removed too.
bool Recordings::stop_key_recording(Nanos t) {
  const std::string me = printable(host_.program_name());
  const std::string path = key_recording_->path();
  std::string error;
  const bool finished = key_recording_->finish(t, &error);
  const bool written = finished && !key_recording_->showed_nothing();
  if (written) {
    std::fprintf(stderr, "%s: recording written to %s (%s)\n", me.c_str(), printable(path).c_str(),
                 recording_summary(*key_recording_).c_str());
  } else {
    std::remove(path.c_str());  // the name was taken for this recording alone
    if (finished)
      std::fprintf(stderr, "%s: recording %s not written: the program showed no graphics screen\n",
                   me.c_str(), printable(path).c_str());
    else std::fprintf(stderr, "%s: recording not written: %s\n", me.c_str(), error.c_str());
  }
  key_recording_.reset();
  return written;
}

void Recordings::save_screenshot() {
  std::string path, error = "no graphics mode is in force";
  const Picture pic = host_.picture();
  const std::string me = printable(host_.program_name());
  // Without pixels the test stops here, so no numbered file is created and the message set above
  // is the one printed.
  if (pic.pixels && outputs::create_numbered(host_.program_name(), ".png", &path, &error)) {
    if (record::write_screenshot(path, pic, shape_, scaling_, &error)) {
      std::fprintf(stderr, "%s: screenshot written to %s\n", me.c_str(), printable(path).c_str());
      std::string line = "screenshot ";
      escape_into(line, path);
      host_.trace_event(line);
      return;
    }
    std::remove(path.c_str());  // the name was taken for this screenshot alone
    error = printable(path) + ": " + error;
  }
  std::fprintf(stderr, "%s: no screenshot written: %s\n", me.c_str(), error.c_str());
}

void Recordings::toggle_recording() {
  if (key_recording_) {
    // Taken before stopping, which destroys the recorder, since the trace line still needs it.
    const std::string path = key_recording_->path();
    if (stop_key_recording(now_())) {
      std::string line = "recording written to ";
      escape_into(line, path);
      host_.trace_event(line);
    }
    return;
  }
  const std::string me = printable(host_.program_name());
  std::string path, error;
  if (outputs::create_numbered(host_.program_name(), ".gif", &path, &error)) {
    key_recording_ = record::GifRecorder::create(path, shape_, scaling_, &error);
    if (!key_recording_) std::remove(path.c_str());  // the name was taken for it alone
  }
  // Reached with either failure, no free name or no recorder, and error holds the reason for
  // whichever it was.
  if (!key_recording_) {
    std::fprintf(stderr, "%s: cannot record: %s\n", me.c_str(), error.c_str());
    return;
  }
  std::fprintf(stderr, "%s: recording to %s\n", me.c_str(), printable(path).c_str());
  std::string line = "recording to ";
  escape_into(line, path);
  host_.trace_event(line);
  // The first frame is taken here because record_screen skips a version already seen: if the other
  // recording took version 7, this one would otherwise wait for version 8.
  key_recording_->sample(host_.picture(), now_());
}

}  // namespace kit
