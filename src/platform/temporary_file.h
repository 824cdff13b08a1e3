#pragma once
// A file made beside the target of a save. Where the file system allows it, it is unnamed
// (O_TMPFILE): it has no name until it is complete, so that nothing is left even when the program
// is killed. Elsewhere it is named (mkostemp) and registered for removal by a fatal signal.

#include <string>
#include <string_view>

#include "platform/signal_cleanup.h"

namespace morvalix {

/// A temporary file in a folder, open for reading and writing; removed when it goes unless it
/// was renamed over its target or kept.
class TemporaryFile {
 public:
  /// An empty one (valid() is false).
  TemporaryFile() = default;
  /// Makes a temporary file with the permission bits 0600 in `directory` (the machine's bytes);
  /// unnamed when `unnamed_allowed` and the file system and /proc allow it, otherwise named
  /// `directory`/`prefix`XXXXXX. Invalid when the folder refuses it: error() gives the errno.
  static TemporaryFile Create(const std::string& directory, std::string_view prefix, bool unnamed_allowed);

  ~TemporaryFile();
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  /// True when the file was made and not yet placed, kept or discarded.
  bool valid() const { return fd_ >= 0 || !path_.empty(); }
  /// The open descriptor, -1 once closed.
  int fd() const { return fd_; }
  /// Its name; empty while it is unnamed.
  const std::string& path() const { return path_; }
  /// True when it was made without a name.
  bool unnamed() const { return unnamed_; }
  /// The errno of the last failure.
  int error() const { return error_; }

  /// Gives an unnamed file a temporary name in its folder (registered for removal by a fatal
  /// signal); a named one is left as it is. False when that failed (error() tells why).
  bool Name();
  /// Closes the descriptor; false when the close reported an error.
  bool CloseDescriptor();
  /// Renames the (named) file over `target`; it is then no longer temporary. False when refused.
  bool RenameOver(const std::string& target);
  /// Stops being temporary: the file stays under its name (which path() gave) and is no longer
  /// removed, by this object or by a fatal signal.
  void Keep();
  /// Removes the file: closes the descriptor and removes its name if it has one.
  void Discard();

 private:
  int fd_ = -1;
  std::string directory_;
  std::string prefix_;
  std::string path_;
  bool unnamed_ = false;
  int error_ = 0;
  CleanupRegistration registration_;
};

}  // namespace morvalix
