/*
 * Names pass through the codec on the way in, then go to helpers that take the system path, with
 * request fields selecting the kind of opening. Directory queries convert the other way, from
 * system bytes to the program's encoding. The timed device write runs its own poll loop on a
 * descriptor it opens and closes within the call.
 */
#include "platform/real_file_system.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/descriptor_io.h"
#include "platform/file_opening.h"

namespace morvalix {

InputOpening RealFileSystem::OpenInput(const std::string& name, WaitHook* hook) {
  InputRequest request;
  request.hook = hook;
  return OpenInputAt(codec_.ToSystem(name), request);
}

OutputOpening RealFileSystem::OpenOutput(const std::string& name, WaitHook* hook) {
  OutputRequest request;
  request.hook = hook;
  return OpenOutputAt(codec_.ToSystem(name), request);
}

OutputOpening RealFileSystem::OpenProgramOutput(const std::string& name) {
  OutputRequest request;
  request.program = true;
  return OpenOutputAt(codec_.ToSystem(name), request);
}

std::optional<PathInfo> RealFileSystem::Examine(const std::string& name) {
  const std::string path = codec_.ToSystem(name);
  struct stat st {};
  // stat follows symbolic links, so a link is described by its target and a dangling one yields
  // nullopt.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  PathInfo info;
  info.is_directory = S_ISDIR(st.st_mode);
  info.is_regular = S_ISREG(st.st_mode);
  info.device = static_cast<std::uint64_t>(st.st_dev);
  info.inode = static_cast<std::uint64_t>(st.st_ino);
  info.size = static_cast<std::int64_t>(st.st_size);
  return info;
}

PathProbe RealFileSystem::Probe(const std::string& name) { return ProbeAt(codec_.ToSystem(name)); }

std::string RealFileSystem::CurrentDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) {
    // getcwd fails when, for instance, the current directory was removed; a relative PWD is
    // rejected in favour of the root.
    const char* pwd = std::getenv("PWD");
    return pwd != nullptr && pwd[0] == '/' ? codec_.FromSystem(pwd) : std::string("/");
  }
  return codec_.FromSystem(buffer);
}

std::string RealFileSystem::HomeDirectory() {
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/') {
    home = variable;
  } else if (const passwd* account = ::getpwuid(::geteuid());
             account != nullptr && account->pw_dir != nullptr && account->pw_dir[0] == '/') {
    home = account->pw_dir;
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // "/home/u//" arrives here as "/home/u", while "/" stays; without a usable source the string is
  // empty.
  return codec_.FromSystem(home);
}

bool RealFileSystem::WriteToDeviceWithin(const std::string& name, std::string_view bytes, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  // One deadline covers all retries, on a clock that time adjustments don't move.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  const std::string path = codec_.ToSystem(name);
  // O_NONBLOCK keeps a stalled device from holding a write past the deadline.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Also keeps a negative timeout from poll, which would wait forever.
    if (left <= 0) {
      ok = false;
      break;
    }
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      ok = false;
      break;
    }
    const long n = WriteOnce(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // Retrying recomputes the time left, so repeated interruptions can't extend the wait.
      if (errno == EAGAIN || errno == EINTR) continue;
      ok = false;
    } else {
      // After 10 of 25 bytes, the next turn sends the remaining 15.
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  // On false, part of the bytes may already have been sent.
  return ok;
}

}  // namespace morvalix
