#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace morvalix {

bool ReserveStandardDescriptors() {
  bool output_missing = false;
  for (int fd = kStandardInput; fd <= kStandardError; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == kStandardOutput) output_missing = true;
    // The lowest free number is taken, which is this one when those below it are open.
    const int opened = ::open("/dev/null", fd == kStandardInput ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  return output_missing;
}

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace morvalix
