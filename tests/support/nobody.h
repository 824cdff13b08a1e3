#pragma once
// The user nobody, whose rights the tests take where the rights of root would hide a refusal (the
// tests run as root in CI, and root may write anything): who it is, how a child process becomes
// it, and what it may reach.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace morvalix::testing {

/// The user nobody and its group.
inline constexpr uid_t kNobodyUser = 65534;
inline constexpr gid_t kNobodyGroup = 65534;

/// Takes the rights of nobody in place of root's: no supplementary group, nobody's group, then
/// nobody's user. For a child process only: there is no way back. False when a step failed.
inline bool BecomeNobody() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobodyGroup) == 0 && ::setuid(kNobodyUser) == 0;
}

/// True when the user nobody may use `path` as `mode` (R_OK, W_OK, X_OK, as access takes them):
/// asked by a child process that has become nobody, so every folder on the way counts. Only root
/// can ask; for any other user it is false.
inline bool NobodyMay(const std::string& path, int mode) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!BecomeNobody()) ::_exit(2);
    ::_exit(::access(path.c_str(), mode) == 0 ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace morvalix::testing
