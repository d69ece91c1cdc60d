/* The DOS build's exit: through DOS, with the status for ERRORLEVEL. A .COM
 * program has one 64 KB segment and no heap: the declarations below name
 * what is missing, so that a program using it fails to compile with a
 * message that says so. */
#ifndef KIT_DOS_STDLIB_H
#define KIT_DOS_STDLIB_H

#include <stddef.h>

#include "kit_dos_missing.h"

#ifdef __cplusplus
extern "C" {
#endif

#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1

__attribute__((noreturn)) void exit(int status);
int abs(int value);
/* Up to 32 functions and static destructors in all run at exit, or when
 * main returns, last registered first. */
int atexit(void (*function)(void));

KIT_DOS_MISSING(void *malloc(size_t), "malloc", "there is no heap; use static storage");
KIT_DOS_MISSING(void *calloc(size_t, size_t), "calloc", "there is no heap; use static storage");
KIT_DOS_MISSING(void *realloc(void *, size_t), "realloc", "there is no heap; use static storage");
KIT_DOS_MISSING(void free(void *), "free", "there is no heap; use static storage");
KIT_DOS_MISSING(char *getenv(const char *), "getenv", "the KIT_ settings do not exist on DOS");
KIT_DOS_MISSING(int atoi(const char *), "atoi", "parse the digits by hand");
KIT_DOS_MISSING(long strtol(const char *, char **, int), "strtol", "parse the digits by hand");
KIT_DOS_MISSING(int rand(void), "rand", "keep a generator of the program's own");
KIT_DOS_MISSING(void srand(unsigned), "srand", "keep a generator of the program's own");
KIT_DOS_MISSING(void qsort(void *, size_t, size_t, int (*)(const void *, const void *)), "qsort",
                "sort by hand");
KIT_DOS_MISSING(void abort(void), "abort", "use exit");

#ifdef __cplusplus
}
#endif

#endif
