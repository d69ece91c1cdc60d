// The PC speaker as the model keeps it: the count the timer's channel 2
// holds while the speaker sounds, or none. Each change goes to the trace
// ("# speaker 2711 440.1 Hz", "# speaker off"), to the back-end, which
// plays it, and to KIT_SOUND_RECORD's file.
#ifndef KIT_SPEAKER_H
#define KIT_SPEAKER_H

#include <cstdint>

#include "core/types.h"
#include "wav_writer.h"

namespace kit {

class Kit;  // kit.h

class Speaker {
 public:
  SoundRecord record;
  // The count in force; 0 while quiet.
  uint16_t divisor() const { return divisor_; }
  // From time `at` the speaker plays count `divisor` (0: quiet). The same
  // count again changes nothing: its wave goes on without a break.
  void set(Kit &k, uint16_t divisor, Nanos at);

 private:
  uint16_t divisor_ = 0;
};

}  // namespace kit

#endif
