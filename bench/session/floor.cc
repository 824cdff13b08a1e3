// The floor of the session benchmark: the least a program can do for the same result. It reads the
// benchmark's data file whole and writes the bytes that morvalix's session saved, as durably as
// morvalix saves them: into a new temporary file in the output's folder, synced (fdatasync),
// renamed over the output, and the folder synced. It computes nothing: the saved bytes are built
// into it (FLOOR_BYTES names the file they are in when it is compiled).
//
//   floor INPUT OUTPUT
//
// Exit status 0 when every step worked, 1 otherwise.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const unsigned char kSaved[] = {
#include FLOOR_BYTES
};

// The C library alone: the floor pays for no library that it does not need.
bool ReadWhole(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  char* text = static_cast<char*>(std::malloc(size + 1));
  std::size_t done = 0;
  while (text != nullptr && done < size) {
    const ssize_t n = ::read(fd, text + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  std::free(text);
  return text != nullptr && done == size;
}

bool WriteDurably(const char* output, const unsigned char* bytes, std::size_t size) {
  char folder[4096];
  const char* slash = std::strrchr(output, '/');
  if (slash == nullptr) {
    std::strcpy(folder, ".");
  } else {
    std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash - output + 1), output);
  }
  char name[4200];
  std::snprintf(name, sizeof name, "%s/.floor-XXXXXX", folder);
  const int fd = ::mkstemp(name);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < size;) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fdatasync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(name, output) == 0;
  if (!ok) {
    ::unlink(name);
    return false;
  }
  const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  ok = ::fsync(dir) == 0;
  return ::close(dir) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 1;
  if (!ReadWhole(argv[1])) return 1;
  return WriteDurably(argv[2], kSaved, sizeof kSaved) ? 0 : 1;
}
