/* The child of the streaming benchmark: prints TOTAL bytes of text as lines of LINE bytes each
 * (the line feed included; the last line may be shorter), then exits.
 *   line_source TOTAL LINE */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: line_source TOTAL LINE\n");
    return 2;
  }
  long long total = atoll(argv[1]);
  const long line = atol(argv[2]);
  if (total < 0 || line < 1 || line > 65536) {
    fprintf(stderr, "line_source: TOTAL must be at least 0 and LINE from 1 to 65536\n");
    return 2;
  }
  static char text[65537];
  for (long i = 0; i + 1 < line; ++i) text[i] = (char)('a' + i % 26);
  text[line - 1] = '\n';
  static char buffer[1 << 16];
  setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  while (total > 0) {
    const long long size = total < line ? total : line;
    if (size < line) text[size - 1] = '\n';
    fwrite(text, 1, (size_t)size, stdout);
    total -= size;
  }
  return fflush(stdout) == 0 ? 0 : 1;
}
