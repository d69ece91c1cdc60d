// The headless back-end, as the kit sets it up: on an input script, with a
// folder for the frames, its files checked with the run's others before any
// is opened.
#ifndef KIT_HEADLESS_HEADLESS_H
#define KIT_HEADLESS_HEADLESS_H

#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"

namespace kit {

namespace outputs {
struct Named;  // base/outputs.h
}

// The headless back-end, on an input script's text (source names it in
// messages; empty when the run has no input at all); frames_dir, when not
// empty, receives every presented frame.
// The script's shots are added to *files, for the kit to check that no two
// of the run's files are one. It opens nothing: start_headless_outputs
// opens the frame index, once every check of the run has passed.
// Polls in a row without a wait: a program that spins on fg_intkey. Its
// virtual clock would never move, so after this many it is moved to the next
// event, which the poll after delivers. The kit's clock in a recorded or
// played run keeps the same rule (session.h).
inline constexpr int kSpinLimit = 100000;

std::unique_ptr<Backend> make_headless_backend(Host &host, const std::string &script,
                                               const std::string &source,
                                               const std::string &frames_dir,
                                               std::vector<outputs::Named> *files,
                                               std::string *error);
bool start_headless_outputs(Backend &headless, std::string *error);

}  // namespace kit

#endif
