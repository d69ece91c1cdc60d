/* Runs a program N times and prints, a line a run, its wall time in
 * nanoseconds and its peak resident set in kilobytes.
 *
 *   spawn N PROGRAM [ARGS...]
 *
 * The benchmark cannot start the program from Python: the kernel counts a
 * child's peak resident set from before its exec, which would be Python's.
 * Started from this small process, the figure is the program's own. */
#define _DEFAULT_SOURCE
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: spawn N PROGRAM [ARGS...]\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  for (int i = 0; i < runs; ++i) {
    const long long start = now_ns();
    pid_t pid;
    const int e = posix_spawn(&pid, argv[2], NULL, NULL, argv + 2, environ);
    if (e != 0) {
      fprintf(stderr, "spawn: cannot start %s: error %d\n", argv[2], e);
      return 1;
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) < 0) {
      perror("spawn: wait4");
      return 1;
    }
    const long long wall = now_ns() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "spawn: %s ended with status %d\n", argv[2], status);
      return 1;
    }
    printf("%lld %ld\n", wall, usage.ru_maxrss);
  }
  return 0;
}
