/* A small program for the shell e2e tests, run by the host as a child process:
 *   shell_child echo ARG...   each argument on a line of its own; "N args" on standard error;
 *                             exit status 3
 *   shell_child big BYTES     BYTES of output in numbered lines of 4000 bytes
 *   shell_child split         one line written in two parts, with a pause between them
 *   shell_child cat           "got " + each line of standard input, until it ends
 *   shell_child forever       "ready", then waits until it is ended
 *   shell_child silent        waits until it is ended, writing nothing
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kLineBytes = 4000 };

static int echo_args(int count, char** args) {
  for (int i = 0; i < count; ++i) printf("%s\n", args[i]);
  fprintf(stderr, "%d args\n", count);
  return 3;
}

static int big(long bytes) {
  char line[kLineBytes];
  memset(line, 'x', sizeof line);
  line[kLineBytes - 1] = '\n';
  for (long n = 0; n * kLineBytes < bytes; ++n) {
    char number[32];
    snprintf(number, sizeof number, "%09ld ", n % 1000000000L);
    memcpy(line, number, 10);
    if (fwrite(line, 1, sizeof line, stdout) != sizeof line) return 1;
  }
  return 0;
}

static int split(void) {
  const struct timespec pause = {0, 300 * 1000 * 1000};
  fputs("half-", stdout);
  fflush(stdout);
  nanosleep(&pause, NULL);
  fputs("line\n", stdout);
  return 0;
}

static int cat(void) {
  char line[4096];
  while (fgets(line, sizeof line, stdin) != NULL) {
    printf("got %s", line);
    fflush(stdout);
  }
  return 0;
}

static int forever(void) {
  puts("ready");
  fflush(stdout);
  for (;;) pause();
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* mode = argv[1];
  if (strcmp(mode, "echo") == 0) return echo_args(argc - 2, argv + 2);
  if (strcmp(mode, "big") == 0 && argc == 3) return big(atol(argv[2]));
  if (strcmp(mode, "split") == 0) return split();
  if (strcmp(mode, "cat") == 0) return cat();
  if (strcmp(mode, "forever") == 0) return forever();
  if (strcmp(mode, "silent") == 0) {
    for (;;) pause();
  }
  return 2;
}
