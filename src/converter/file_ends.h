#pragma once
// The ends of a conversion over the platform layer's files: the source read from an input that
// the platform layer opened, and the output written to standard output or to a named output that
// it replaces whole (or in place, where a rename would change what the file is) only once the
// conversion has finished. A write whose reader went away ends the program by SIGPIPE, as a
// filter's write does.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "byte_stream.h"
#include "platform/file_system.h"

namespace zelmor {

/// Reads an input opened by the platform layer.
class InputSource final : public ByteSource {
 public:
  /// A source over `file`; when `expected_size` is above 0 (what a regular file held when it was
  /// opened), an end of the file before that many bytes is a failed read: the file shrank.
  InputSource(morvalix::InputFile& file, std::int64_t expected_size) : file_(file), expected_size_(expected_size) {}
  /// Reads once; a failed read reports failed.
  ReadResult Read(char* into, std::size_t capacity) override;
  /// Why the last read failed, as the system words it.
  std::string_view FailureReason() const;

 private:
  morvalix::InputFile& file_;
  std::int64_t expected_size_;
  std::int64_t bytes_read_ = 0;
  int error_ = 0;
  bool shrank_ = false;
};

/// Writes an open descriptor (standard output, standard error), which stays open.
class DescriptorSink final : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  /// Writes all bytes, continuing after short writes and interruptions.
  bool Write(std::string_view bytes) override;
  /// The system's error number of the last failed write.
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

/// The output of one run: standard output, or a named output.
class OutputSink final : public ByteSink {
 public:
  /// Standard output, written directly.
  OutputSink();
  /// The named output `file`, as the platform layer opened it.
  explicit OutputSink(std::unique_ptr<morvalix::OutputFile> file);

  /// Writes all bytes; false with error() set when they could not all be written.
  bool Write(std::string_view bytes) override;
  /// Finishes the output: a named output is synced and put in place, a device closed. False with
  /// error() set when that failed; a replaced file is then as it was, unless kept_copy() names
  /// the copy of its previous content.
  bool Finish();
  /// Gives the output up: a replaced file stays as it was.
  void Discard() { file_.reset(); }
  /// The system's error number of the failure.
  int error() const { return error_; }
  /// True when the output is a terminal.
  bool terminal() const { return terminal_; }
  /// After a failure while a file was written in place whose old content could not be put back:
  /// the path of the complete copy of that content, which is kept; empty otherwise.
  const std::string& kept_copy() const { return kept_copy_; }

 private:
  // Takes the failure from the named output's status.
  bool Failed();

  std::unique_ptr<morvalix::OutputFile> file_;  // null for standard output
  bool terminal_ = false;
  int error_ = 0;
  std::string kept_copy_;
};

/// Writes all of `bytes` to the descriptor `fd`, as DescriptorSink does; false when that failed.
bool WriteAll(int fd, std::string_view bytes);

/// The system's wording of an error number.
std::string_view ErrorText(int error);

}  // namespace zelmor
