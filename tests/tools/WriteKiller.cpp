// Preloaded into the game by the kill test: counts the writes that reach the game's database
// files (data written, synced, truncated, linked, renamed or removed) and kills the process
// with SIGKILL just before the Nth one, as a crash or a pulled plug would at that moment.
//   PW_KILL_AT_WRITE=N   die before the Nth write (0 or unset: never)
//   PW_WRITE_COUNT=FILE  at a normal exit, write the number of writes seen to FILE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>

namespace {

constexpr const char* kDatabaseName = "purrwagon.db";  // and its journal, salvage and copies

std::atomic<long> writes{0};
long killAt = -1;  // read once; -1 before that

template <class Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

bool IsDatabasePath(const char* path) {
  return path && strstr(path, kDatabaseName) != nullptr;
}

bool IsDatabaseFd(int fd) {
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return IsDatabasePath(path);
}

void Count() {
  if (killAt < 0) {
    const char* at = getenv("PW_KILL_AT_WRITE");
    killAt = at ? atol(at) : 0;
  }
  if (++writes == killAt) kill(getpid(), SIGKILL);
}

__attribute__((destructor)) void Report() {
  const char* file = getenv("PW_WRITE_COUNT");
  if (!file) return;
  if (FILE* f = fopen(file, "w")) {
    fprintf(f, "%ld\n", writes.load());
    fclose(f);
  }
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
  static auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (fd > 2 && IsDatabaseFd(fd)) Count();
  return next(fd, buf, n);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset) {
  static auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  if (IsDatabaseFd(fd)) Count();
  return next(fd, buf, n, offset);
}

int fsync(int fd) {
  static auto next = Next<int (*)(int)>("fsync");
  if (IsDatabaseFd(fd)) Count();
  return next(fd);
}

int fdatasync(int fd) {
  static auto next = Next<int (*)(int)>("fdatasync");
  if (IsDatabaseFd(fd)) Count();
  return next(fd);
}

int ftruncate64(int fd, off64_t length) {
  static auto next = Next<int (*)(int, off64_t)>("ftruncate64");
  if (IsDatabaseFd(fd)) Count();
  return next(fd, length);
}

int unlink(const char* path) {
  static auto next = Next<int (*)(const char*)>("unlink");
  if (IsDatabasePath(path)) Count();
  return next(path);
}

int remove(const char* path) {
  static auto next = Next<int (*)(const char*)>("remove");
  if (IsDatabasePath(path)) Count();
  return next(path);
}

int rename(const char* from, const char* to) {
  static auto next = Next<int (*)(const char*, const char*)>("rename");
  if (IsDatabasePath(from) || IsDatabasePath(to)) Count();
  return next(from, to);
}

int link(const char* from, const char* to) {
  static auto next = Next<int (*)(const char*, const char*)>("link");
  if (IsDatabasePath(from) || IsDatabasePath(to)) Count();
  return next(from, to);
}

}  // extern "C"
