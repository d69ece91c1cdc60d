/* Standard output and standard error, the formats and the string routines
 * of the DOS C library; the exit status through exit(). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void) {
  printf("out %d %s\n", -42, "text");
  fprintf(stderr, "only on the console\n");
  fprintf(stdout, "%s|%5d|%04x|%c\n", strchr("a-b", '-'), 7, 255, 'z');
  fputs(strrchr("x/y/z", '/'), stdout);
  putchar('\n');
  exit(strncmp("abc", "abd", 2) == 0 ? 3 : 4);
}
