// How the model ends a run itself: a file the run writes failed, or a rule
// of the kit's own (base/status.h's statuses) ends it. Back-ends ask the
// Host instead (backend/backend.h), which comes here.
#ifndef KIT_ENDING_H
#define KIT_ENDING_H

#include <string>

namespace kit {

// A file the run writes could not be written (what: the setting or script
// line, the file, why): says so on stderr and ends the program with
// kExitOutputFailed. While the program is already ending it returns, and the
// kit ends it with that status once it has released the display.
void output_failed(const std::string &what);

// Ends the program with one of the kit's own statuses because of `why`, the
// words the trace's last line and the recorded input's give ("the input
// script has no more events and ..."); what stderr must hear the caller has
// said already.
[[noreturn]] void end_run(int status, const std::string &why);

}  // namespace kit

#endif
