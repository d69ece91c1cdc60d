/* The DOS build's standard output: printf writes to DOS handle 1, so that
 * the shell can redirect it, and ends lines with CR LF as DOS text does. */
#ifndef KIT_DOS_STDIO_H
#define KIT_DOS_STDIO_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* %s %c %d %i %u %x %X %% with an optional l, width and 0 flag. */
int printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int puts(const char *text);
int putchar(int c);

#ifdef __cplusplus
}
#endif

#endif
