/*
 * Exits with 1 when malloc yields ten bytes, 0 on null.
 */
#include <stdlib.h>
int main(void) { return malloc(10) != 0; }
