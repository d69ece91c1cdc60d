/* What the DOS build's small C library leaves out, declared so that a call
 * is an error at compile time that names the function and says what to do
 * instead, rather than an undefined symbol at the end of the link. GCC 12
 * and later stop at the use; before, at the call the compiler emits. */
#ifndef KIT_DOS_MISSING_H
#define KIT_DOS_MISSING_H

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 12
#define KIT_DOS_MISSING(declaration, name, instead) \
  declaration __attribute__((error("the DOS C library has no " name ": " instead)))
#else
#define KIT_DOS_MISSING(declaration, name, instead) \
  declaration __attribute__((unavailable("the DOS C library has no " name ": " instead)))
#endif

#endif
