#pragma once
// Opening files by the machine's own names (the bytes the system takes): an input once, with the
// facts of what is read; an output that replaces a regular file only when its new content is
// complete, keeping what the file is, or that writes a device or a FIFO directly; and what a name
// stands for before it is opened. The real file system opens through these once it has encoded
// the program's names; zelmor, whose names are the bytes it was given, opens through them
// directly, so that both programs replace their files in the same way.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace morvalix {

/// How an input is opened.
struct InputRequest {
  WaitHook* hook = nullptr;  // asked while a FIFO or a device has no data (null: the reads wait)
  bool wide_pipe = false;    // a pipe or a FIFO gets a buffer of 1 MiB where the system allows,
                             // so that its writer and the reader hand over fewer, larger pieces
};

/// How an output is opened.
struct OutputRequest {
  // Asked while a device or a FIFO is not ready (null: the writes wait).
  WaitHook* hook = nullptr;
  // A script to be run: FileSystem::OpenProgramOutput's permission bits.
  bool program = false;
  // A FIFO that nobody reads yet is waited for, as a shell's redirection waits, instead of
  // refused with NoReader.
  bool wait_for_reader = false;
  // A FIFO gets a buffer of 1 MiB where the system allows, so that the writer and its reader hand
  // over fewer, larger pieces.
  bool wide_pipe = false;
  // The files made beside the target are named this followed by "-save-" (the new content) or
  // "-copy-" (the old content while the new one is written in place), and six random characters.
  std::string_view file_prefix = ".morvalix";
};

/// Opens the input `path` (the machine's bytes) as FileSystem::OpenInput describes. A failed Read
/// of the input leaves the system's error number in errno.
InputOpening OpenInputAt(const std::string& path, const InputRequest& request);

/// The open descriptor `fd` (standard input) as an input read from where it stands, left open when
/// the input goes; facts.size is what a regular file holds from there on. A folder is refused with
/// IsDirectory. A failed Read leaves the system's error number in errno.
InputOpening AdoptInput(int fd, const InputRequest& request);

/// The facts of the open descriptor `fd` (fstat), as an input's facts are told; nullopt when it
/// is not open or cannot be examined.
std::optional<InputFacts> DescribeDescriptor(int fd);

/// An input read from a descriptor of the system, whose bytes may also be mapped.
class DescriptorInput : public InputFile {
 public:
  /// The open descriptor; the input keeps it.
  virtual int Descriptor() const = 0;
};

/// Opens the output `path` (the machine's bytes) as FileSystem::OpenOutput describes, or as
/// OpenProgramOutput does for a `program`.
OutputOpening OpenOutputAt(const std::string& path, const OutputRequest& request);

/// What the file system says of the name `path` (the machine's bytes), as FileSystem::Probe
/// describes.
PathProbe ProbeAt(const std::string& path);

}  // namespace morvalix
