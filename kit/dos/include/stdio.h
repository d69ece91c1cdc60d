/* The DOS build's standard streams: printf writes to DOS handle 1, standard
 * output, which the shell can redirect; stderr is handle 2, which DOS keeps
 * on the console even when standard output is redirected. Lines end with
 * CR LF as DOS text does. There are no files to open: the declarations
 * below the streams name what is missing, so that a program using it fails
 * to compile with a message that says so. */
#ifndef KIT_DOS_STDIO_H
#define KIT_DOS_STDIO_H

#include <stdarg.h>
#include <stddef.h>

#include "kit_dos_missing.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A stream is a DOS handle. */
typedef struct kit_dos_stream FILE;
extern FILE *const stdout;
extern FILE *const stderr;

#define EOF (-1)

/* %s %c %d %i %u %x %X %% with an optional l, width and 0 flag. */
int printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int fprintf(FILE *stream, const char *format, ...) __attribute__((format(printf, 2, 3)));
int vprintf(const char *format, va_list args) __attribute__((format(printf, 1, 0)));
int vfprintf(FILE *stream, const char *format, va_list args) __attribute__((format(printf, 2, 0)));
int puts(const char *text);
int fputs(const char *text, FILE *stream);
int putchar(int c);
int fputc(int c, FILE *stream);
int putc(int c, FILE *stream);
int fflush(FILE *stream);

KIT_DOS_MISSING(FILE *fopen(const char *, const char *), "fopen", "no files to open");
KIT_DOS_MISSING(int fclose(FILE *), "fclose", "no files to open");
KIT_DOS_MISSING(size_t fread(void *, size_t, size_t, FILE *), "fread", "no files to open");
KIT_DOS_MISSING(size_t fwrite(const void *, size_t, size_t, FILE *), "fwrite",
                "use fputs or fprintf");
KIT_DOS_MISSING(char *fgets(char *, int, FILE *), "fgets", "read keys with fg_getkey");
KIT_DOS_MISSING(int getchar(void), "getchar", "read keys with fg_getkey");
KIT_DOS_MISSING(int scanf(const char *, ...), "scanf", "read keys with fg_getkey");
KIT_DOS_MISSING(int sprintf(char *, const char *, ...), "sprintf",
                "there is no formatting into memory");
KIT_DOS_MISSING(int snprintf(char *, size_t, const char *, ...), "snprintf",
                "there is no formatting into memory");
KIT_DOS_MISSING(int remove(const char *), "remove", "no files to remove");

#ifdef __cplusplus
}
#endif

#endif
