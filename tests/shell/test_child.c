/* A child program for the process tests, the same on Linux and Windows, so that one set of
 * tests runs on both without a shell. Its arguments are a script of steps, run in order:
 *
 *   args             write every argument after it to standard output, each followed by a NUL
 *                    byte, and end with code 0 (the exact argv the program was given)
 *   args-file PATH   the same into the file PATH, which appears whole (written beside it,
 *                    then renamed)
 *   out TEXT         write TEXT to standard output; \n, \r, \\ and \xHH are unescaped
 *   err TEXT         the same to standard error
 *   echo             copy standard input to standard output until its end
 *   close-input      close standard input
 *   env NAME         write the value of the environment variable NAME (nothing when unset)
 *   env-all          write every environment entry, each followed by a line feed
 *   cwd              write the current directory
 *   zeros COUNT      write COUNT zero bytes
 *   forever TEXT     write TEXT again and again until writing fails
 *   sleep MS         wait MS milliseconds
 *   wait             wait for ever
 *   wait-file PATH   wait until the file PATH exists
 *   exit CODE        end with CODE
 *
 * Text is UTF-8 on both systems (Windows arguments and names are converted from UTF-16).
 *
 * A caller that cannot choose the arguments (the shell's execute function given one address)
 * sets TEST_CHILD_ARGS_FILE instead: every argument is then written to that file, as with
 * args-file, and no step runs.
 */
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <time.h>
#include <unistd.h>
#endif

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32

static char* utf8_of(const wchar_t* text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
  char* out = malloc((size_t)size);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out, size, NULL, NULL);
  return out;
}

static wchar_t* wide_of(const char* text) {
  int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
  wchar_t* out = malloc((size_t)size * sizeof(wchar_t));
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out, size);
  return out;
}

static HANDLE stream(int which) {
  static const DWORD ids[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  return GetStdHandle(ids[which]);
}

static int write_to(int which, const char* bytes, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(stream(which), bytes, (DWORD)size, &written, NULL)) return 0;
    bytes += written;
    size -= written;
  }
  return 1;
}

static long read_input(char* buffer, size_t size) {
  DWORD got = 0;
  if (!ReadFile(stream(0), buffer, (DWORD)size, &got, NULL)) return 0;
  return (long)got;
}

/* The C runtime may hold a duplicate of the standard input handle as its descriptor 0; both
 * are closed, so that no handle to the pipe is left. */
static void close_input(void) {
  HANDLE input = stream(0);
  HANDLE runtime_input = (HANDLE)_get_osfhandle(0);
  _close(0);
  if (input != runtime_input) CloseHandle(input);
  SetStdHandle(STD_INPUT_HANDLE, NULL);
}

static void pause_ms(long ms) {
  Sleep((DWORD)ms);
}

static void write_variable(const char* name) {
  wchar_t* wide_name = wide_of(name);
  wchar_t value[32768];
  DWORD length = GetEnvironmentVariableW(wide_name, value, 32768);
  if (length > 0 && length < 32768) {
    char* text = utf8_of(value);
    write_to(1, text, strlen(text));
    free(text);
  }
  free(wide_name);
}

static void write_environment(void) {
  wchar_t* block = GetEnvironmentStringsW();
  for (wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    char* text = utf8_of(entry);
    write_to(1, text, strlen(text));
    write_to(1, "\n", 1);
    free(text);
  }
  FreeEnvironmentStringsW(block);
}

static void write_directory(void) {
  wchar_t path[32768];
  if (GetCurrentDirectoryW(32768, path) == 0) return;
  char* text = utf8_of(path);
  write_to(1, text, strlen(text));
  free(text);
}

static int rename_over(const char* from, const char* to) {
  wchar_t* wide_from = wide_of(from);
  wchar_t* wide_to = wide_of(to);
  int done = MoveFileExW(wide_from, wide_to, MOVEFILE_REPLACE_EXISTING) != 0;
  free(wide_from);
  free(wide_to);
  return done;
}

static FILE* open_for_writing(const char* path) {
  wchar_t* wide_path = wide_of(path);
  FILE* file = _wfopen(wide_path, L"wb");
  free(wide_path);
  return file;
}

static int file_exists(const char* path) {
  wchar_t* wide_path = wide_of(path);
  int exists = GetFileAttributesW(wide_path) != INVALID_FILE_ATTRIBUTES;
  free(wide_path);
  return exists;
}

#else

extern char** environ;

static int write_to(int which, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t written = write(which, bytes, size);
    if (written <= 0) return 0;
    bytes += written;
    size -= (size_t)written;
  }
  return 1;
}

static long read_input(char* buffer, size_t size) {
  ssize_t got = read(0, buffer, size);
  return got < 0 ? 0 : (long)got;
}

static void close_input(void) {
  close(0);
}

static void pause_ms(long ms) {
  struct timespec span = {ms / 1000, (ms % 1000) * 1000000};
  nanosleep(&span, NULL);
}

static void write_variable(const char* name) {
  const char* value = getenv(name);
  if (value != NULL) write_to(1, value, strlen(value));
}

static void write_environment(void) {
  for (char** entry = environ; *entry != NULL; ++entry) {
    write_to(1, *entry, strlen(*entry));
    write_to(1, "\n", 1);
  }
}

static void write_directory(void) {
  char path[4096];
  if (getcwd(path, sizeof path) != NULL) write_to(1, path, strlen(path));
}

static int rename_over(const char* from, const char* to) {
  return rename(from, to) == 0;
}

static FILE* open_for_writing(const char* path) {
  return fopen(path, "wb");
}

static int file_exists(const char* path) {
  return access(path, F_OK) == 0;
}

#endif

/* TEXT with its escapes replaced, in place; the new length. */
static size_t unescape(char* text) {
  size_t out = 0;
  for (size_t in = 0; text[in] != '\0'; ++in) {
    if (text[in] != '\\' || text[in + 1] == '\0') {
      text[out++] = text[in];
      continue;
    }
    char kind = text[++in];
    if (kind == 'n') {
      text[out++] = '\n';
    } else if (kind == 'r') {
      text[out++] = '\r';
    } else if (kind == 'x' && text[in + 1] != '\0' && text[in + 2] != '\0') {
      char digits[3] = {text[in + 1], text[in + 2], '\0'};
      text[out++] = (char)strtol(digits, NULL, 16);
      in += 2;
    } else {
      text[out++] = kind;
    }
  }
  return out;
}

static void write_arguments(FILE* file, int count, char** args) {
  for (int i = 0; i < count; ++i) {
    fwrite(args[i], 1, strlen(args[i]), file);
    fputc('\0', file);
  }
}

static int write_arguments_file(const char* path, int count, char** args) {
  size_t length = strlen(path);
  char* partial = malloc(length + 6);
  memcpy(partial, path, length);
  memcpy(partial + length, ".part", 6);
  FILE* file = open_for_writing(partial);
  if (file == NULL) return 1;
  write_arguments(file, count, args);
  int written = fclose(file) == 0;
  int renamed = written && rename_over(partial, path);
  free(partial);
  return renamed ? 0 : 1;
}

static void echo_input(void) {
  char buffer[8192];
  long got;
  while ((got = read_input(buffer, sizeof buffer)) > 0) {
    if (!write_to(1, buffer, (size_t)got)) return;
  }
}

static void write_zeros(long count) {
  static const char zeros[8192];
  while (count > 0) {
    long now = count < (long)sizeof zeros ? count : (long)sizeof zeros;
    if (!write_to(1, zeros, (size_t)now)) return;
    count -= now;
  }
}

/* Writes TEXT repeated to fill a buffer, each write a whole buffer, so that the reader (and
 * not the writing) sets the pace. */
static void write_forever(char* text) {
  static char buffer[8192];
  size_t size = unescape(text);
  size_t filled = 0;
  while (size > 0 && filled + size <= sizeof buffer) {
    memcpy(buffer + filled, text, size);
    filled += size;
  }
  while (write_to(1, buffer, filled)) {
  }
}

/* Runs the steps, or writes the arguments to TEST_CHILD_ARGS_FILE; the exit code. */
static int run(int count, char** args) {
  const char* args_file = getenv("TEST_CHILD_ARGS_FILE");
  if (args_file != NULL) return write_arguments_file(args_file, count, args);
  for (int i = 0; i < count; ++i) {
    const char* step = args[i];
    const int has_operand = i + 1 < count;
    if (strcmp(step, "args") == 0) {
      write_arguments(stdout, count - i - 1, args + i + 1);
      return fflush(stdout) == 0 ? 0 : 1;
    }
    if (strcmp(step, "args-file") == 0 && has_operand) {
      return write_arguments_file(args[i + 1], count - i - 2, args + i + 2);
    }
    if (strcmp(step, "echo") == 0) {
      echo_input();
    } else if (strcmp(step, "close-input") == 0) {
      close_input();
    } else if (strcmp(step, "env-all") == 0) {
      write_environment();
    } else if (strcmp(step, "cwd") == 0) {
      write_directory();
    } else if (strcmp(step, "wait") == 0) {
      for (;;) pause_ms(100000);
    } else if (!has_operand) {
      fprintf(stderr, "test_child: unknown step or missing operand: %s\n", step);
      return 125;
    } else {
      char* operand = args[++i];
      if (strcmp(step, "out") == 0 || strcmp(step, "err") == 0) {
        write_to(step[0] == 'o' ? 1 : 2, operand, unescape(operand));
      } else if (strcmp(step, "env") == 0) {
        write_variable(operand);
      } else if (strcmp(step, "zeros") == 0) {
        write_zeros(atol(operand));
      } else if (strcmp(step, "forever") == 0) {
        write_forever(operand);
      } else if (strcmp(step, "sleep") == 0) {
        pause_ms(atol(operand));
      } else if (strcmp(step, "wait-file") == 0) {
        while (!file_exists(operand)) pause_ms(10);
      } else if (strcmp(step, "exit") == 0) {
        return atoi(operand);
      } else {
        fprintf(stderr, "test_child: unknown step: %s\n", step);
        return 125;
      }
    }
  }
  return 0;
}

#ifdef _WIN32
/* The arguments as the C runtime's standard parser split the command line. */
int wmain(int argc, wchar_t** argv) {
  char** args = malloc(sizeof(char*) * (size_t)(argc > 0 ? argc : 1));
  for (int i = 0; i < argc; ++i) args[i] = utf8_of(argv[i]);
  _setmode(_fileno(stdout), _O_BINARY);
  return run(argc - 1, args + 1);
}
#else
int main(int argc, char** argv) {
  return run(argc - 1, argv + 1);
}
#endif
