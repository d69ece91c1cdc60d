/*
 * Passes each change of the speaker's count to the trace, the back-end and the sound recording,
 * all under one time except the trace line.
 */
#include "speaker.h"

#include <cstdio>
#include <string>

#include "core/clock.h"
#include "kit.h"

namespace kit {

void Speaker::set(Kit &k, uint16_t divisor, Nanos at) {
  if (divisor == divisor_) return;
  divisor_ = divisor;
  if (k.tracing()) {
    char text[64];
    // Count 0 must not reach the division below.
    if (divisor)
      std::snprintf(text, sizeof text, "speaker %u %.1f Hz", unsigned{divisor},
                    double(clock::kPitHz) / divisor);
    else std::snprintf(text, sizeof text, "speaker off");
    k.trace_event(text);
  }
  k.backend().speaker(divisor, at);
  record.set(at, divisor);
}

}  // namespace kit
