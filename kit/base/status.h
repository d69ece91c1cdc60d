// The exit statuses the kit ends a program with itself.
#ifndef KIT_BASE_STATUS_H
#define KIT_BASE_STATUS_H

namespace kit {

// Exit statuses of the kit's own, beside the programs' 0 and 1.
inline constexpr int kExitBadSetting = 2;    // a KIT_ setting or input script was refused
inline constexpr int kExitScriptEnded = 3;   // headless: the program waits for input that never
                                             // comes
inline constexpr int kExitDisplayLost = 4;   // window: the display went away (server ended, or
                                             // dropped us)
inline constexpr int kExitOutputFailed = 5;  // the trace, a frame or a shot could not be written
inline constexpr int kExitNoInput = 6;  // window: the program waits for input no window can give

// Ended by a signal: the process ends by the signal itself after the kit's
// clean-up, which a shell shows as 128 + N (130 SIGINT, 143 SIGTERM, 129
// SIGHUP, 131 SIGQUIT); see src/signals.h.

}  // namespace kit

#endif
