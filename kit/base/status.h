// How the kit ends a program itself: its exit statuses, and the one way a
// file the run writes fails.
#ifndef KIT_STATUS_H
#define KIT_STATUS_H

#include <string>

namespace kit {

// Exit statuses of the kit's own, beside the programs' 0 and 1.
inline constexpr int kExitBadSetting = 2;   // a KIT_ setting or input script was refused
inline constexpr int kExitScriptEnded = 3;  // headless: the program waits for input that never comes
inline constexpr int kExitDisplayLost = 4;  // window: the display went away (server ended, or dropped us)
inline constexpr int kExitOutputFailed = 5;  // the trace, a frame or a shot could not be written
inline constexpr int kExitNoInput = 6;  // window: the program waits for input no window can give

// Ended by a signal: the process ends by the signal itself after the kit's
// clean-up, which a shell shows as 128 + N (130 SIGINT, 143 SIGTERM, 129
// SIGHUP, 131 SIGQUIT); see signals.h.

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
