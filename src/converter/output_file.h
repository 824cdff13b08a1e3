#pragma once
// Where the converted data goes: a descriptor written directly (standard output, a device, a
// FIFO), or a regular file that is replaced, never written in place: the data goes to a temporary
// file in the target's folder, which is synced and renamed over the target only once every write
// and the close succeeded.

#include <memory>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "byte_stream.h"

namespace zelmor {

/// The output of one run.
class OutputFile final : public ByteSink {
 public:
  /// A descriptor written directly; an `owned` one is closed by Commit.
  OutputFile(int fd, bool owned) : fd_(fd), owned_(owned) {}
  /// The open temporary file `temporary` that Commit renames over `target`.
  OutputFile(int fd, std::string temporary, std::string target);
  /// Closes an owned descriptor and removes a temporary file that was not put in place.
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Writes all bytes; false with error() set when they could not all be written.
  bool Write(std::string_view bytes) override;
  /// Finishes the output: a temporary file is synced, closed and renamed over its target, then the
  /// folder is synced; an owned descriptor is closed. False with error() set when any step failed;
  /// the temporary file is removed then and the target stays as it was.
  bool Commit();
  /// Gives the output up: a temporary file is removed and the target stays as it was.
  void Discard();
  /// The system's error number of the failure (0 when a write took nothing without one).
  int error() const { return error_; }
  /// The descriptor written to.
  int fd() const { return fd_; }

 private:
  void RemoveTemporary();

  int fd_;
  bool owned_ = true;
  std::string temporary_;
  std::string target_;
  bool placed_ = false;
  int error_ = 0;
};

/// What CreateOutput gave: the output, or the system's error number.
struct CreatedOutput {
  std::unique_ptr<OutputFile> file;
  int error = 0;
};

/// Creates the output for `name`. `existing` is the result of stat(2) on the name, or null when
/// nothing exists there. A device or a FIFO is opened for writing as it is. A regular file, or a
/// new name, gets a temporary file in the folder of the file that the name leads to (through
/// symbolic links), with the permission bits and, where they may be given, the owner and group of
/// the existing file; a file that the user may not write is refused. While a temporary file exists,
/// SIGHUP, SIGINT, SIGQUIT, SIGTERM and SIGPIPE remove it before they end the program.
CreatedOutput CreateOutput(const std::string& name, const struct stat* existing);

}  // namespace zelmor
