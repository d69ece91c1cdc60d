/*
 * Exits with 2, the double root of 4.0 converted to int.
 */
#include <math.h>
int main(void) { return (int)sqrt(4.0); }
