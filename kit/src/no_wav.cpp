// The web page's build: the page sets no KIT_SOUND_RECORD (its settings come
// from the page's address, which has none), so the WAV writer is left out
// and its download with it; a run that asked for one anyway is refused.
#include "wav_writer.h"

#include "base/printable.h"

namespace kit {

int64_t SoundRecord::sample_at(Nanos) { return 0; }

bool SoundRecord::start(const std::string &path, std::string *error) {
  *error = "KIT_SOUND_RECORD=" + printable(path) + ": this build writes no sound files";
  return false;
}

void SoundRecord::set(Nanos, uint16_t) {}
void SoundRecord::finish(Nanos) {}

}  // namespace kit
