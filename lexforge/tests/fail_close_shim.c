/* Test-only LD_PRELOAD shim: fclose of a stream whose file name contains
   $FAIL_CLOSE_OF closes the file and then reports EIO, as a network or
   full file system may report a write error only at close. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int fclose(FILE* fp) {
  static int (*real)(FILE*) = NULL;
  if (!real) real = (int (*)(FILE*))dlsym(RTLD_NEXT, "fclose");
  const char* pattern = getenv("FAIL_CLOSE_OF");
  int fail = 0;
  if (pattern && *pattern && fp) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(fp));
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n > 0) {
      path[n] = '\0';
      fail = strstr(path, pattern) != NULL;
    }
  }
  int result = real(fp);
  if (fail) {
    errno = EIO;
    return EOF;
  }
  return result;
}
