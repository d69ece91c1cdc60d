/* The DOS build's exit: through DOS, with the status for ERRORLEVEL. */
#ifndef KIT_DOS_STDLIB_H
#define KIT_DOS_STDLIB_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((noreturn)) void exit(int status);
int abs(int value);

#ifdef __cplusplus
}
#endif

#endif
