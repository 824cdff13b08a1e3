#include "fd_stream.h"

#include <cerrno>

#include <unistd.h>

namespace zelmor {

ReadResult FdSource::Read(char* into, std::size_t capacity) {
  for (;;) {
    const ssize_t got = ::read(fd_, into, capacity);
    if (got >= 0) return {static_cast<std::size_t>(got), false};
    if (errno != EINTR) return {0, true};
  }
}

bool FdSink::Write(std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t put = ::write(fd_, p, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) return false;
    p += put;
    left -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace zelmor
