/* The string and memory routines of the DOS build's small runtime; what
 * needs a heap is missing. */
#ifndef KIT_DOS_STRING_H
#define KIT_DOS_STRING_H

#include <stddef.h>

#include "kit_dos_missing.h"

#ifdef __cplusplus
extern "C" {
#endif

void *memset(void *to, int value, size_t size);
void *memcpy(void *to, const void *from, size_t size);
void *memmove(void *to, const void *from, size_t size);
int memcmp(const void *a, const void *b, size_t size);
size_t strlen(const char *text);
char *strcpy(char *to, const char *from);
char *strncpy(char *to, const char *from, size_t size);
char *strcat(char *to, const char *from);
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, size_t size);
char *strchr(const char *text, int c);
char *strrchr(const char *text, int c);

KIT_DOS_MISSING(char *strdup(const char *), "strdup", "there is no heap; copy with strcpy");

#ifdef __cplusplus
}
#endif

#endif
