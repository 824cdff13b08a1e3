#include "file_ends.h"

#include <cerrno>
#include <cstring>

#include "platform/descriptor_io.h"
#include "platform/signal_cleanup.h"
#include "platform/standard_descriptors.h"

namespace zelmor {
namespace {

constexpr std::string_view kShrank = "The file became shorter while it was read";
constexpr std::string_view kNoRoom = "No room to write";

// The platform layer holds SIGPIPE back during a write, so that a reader that went away is an
// error it can report; zelmor, a filter, ends by the signal then, as a pipeline expects.
void EndIfReaderWentAway(int error) {
  if (error == EPIPE) morvalix::EndByBrokenPipe();
}

bool WriteDescriptor(int fd, std::string_view bytes, int& error) {
  const morvalix::WriteOutcome outcome = morvalix::WriteFully(fd, bytes.data(), bytes.size(), nullptr);
  if (outcome.error == 0) return true;
  EndIfReaderWentAway(outcome.error);
  error = outcome.error;
  return false;
}

}  // namespace

ReadResult InputSource::Read(char* into, std::size_t capacity) {
  const long got = file_.Read(into, capacity);
  if (got > 0) {
    bytes_read_ += got;
    return {static_cast<std::size_t>(got), false};
  }
  if (got == 0) {
    // What was read is not the whole file: its end has been cut off while it was read.
    if (bytes_read_ < expected_size_) {
      shrank_ = true;
      return {0, true};
    }
    return {0, false};
  }
  error_ = errno;
  return {0, true};
}

std::string_view InputSource::FailureReason() const { return shrank_ ? kShrank : ErrorText(error_); }

bool DescriptorSink::Write(std::string_view bytes) { return WriteDescriptor(fd_, bytes, error_); }

// A pipe gets a larger buffer, so that the output, larger than the source, goes to its reader in
// fewer, larger pieces.
OutputSink::OutputSink() : terminal_(morvalix::IsTerminal(morvalix::kStandardOutput)) {
  morvalix::WidenPipe(morvalix::kStandardOutput);
}

OutputSink::OutputSink(std::unique_ptr<morvalix::OutputFile> file)
    : file_(std::move(file)), terminal_(file_->Status().terminal) {}

bool OutputSink::Write(std::string_view bytes) {
  if (!file_) return WriteDescriptor(morvalix::kStandardOutput, bytes, error_);
  if (file_->Write(bytes)) return true;
  EndIfReaderWentAway(file_->Status().error);
  return Failed();
}

bool OutputSink::Finish() {
  if (!file_) return true;
  return file_->Close() || Failed();
}

bool OutputSink::Failed() {
  const morvalix::OutputStatus status = file_->Status();
  error_ = status.error;
  kept_copy_ = status.kept_copy;
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  int error = 0;
  return WriteDescriptor(fd, bytes, error);
}

std::string_view ErrorText(int error) {
  if (error == 0) return kNoRoom;
  return std::strerror(error);
}

}  // namespace zelmor
