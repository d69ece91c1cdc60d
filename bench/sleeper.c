/* Sleeps in a loop and does nothing else: the cost of a wake-up on this
 * machine, measured beside a program that wakes as often.
 *
 *   sleeper PERIOD_NS SECONDS
 *
 * Each sleep is one ppoll to the next multiple of the period, as the kit's
 * pauses are; it ends after SECONDS. */
#define _GNU_SOURCE
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: sleeper PERIOD_NS SECONDS\n");
    return 2;
  }
  const long long period = atoll(argv[1]);
  const long long start = now_ns(), end = start + (long long)(atof(argv[2]) * 1e9);
  if (period <= 0) return 2;
  for (long long next = start + period; next < end; next += period) {
    const long long left = next - now_ns();
    if (left <= 0) continue;
    struct timespec ts = {left / 1000000000LL, left % 1000000000LL};
    ppoll(NULL, 0, &ts, NULL);
  }
  return 0;
}
