#pragma once
// The file system of the machine, over POSIX calls.

#include "platform/file_system.h"

namespace morvalix {

/// Files through POSIX: existing files opened read-only; a regular file is written beside its
/// target and put in place only when it was written and closed completely, so a failed save
/// never damages the file that was there; devices and FIFOs are written directly.
class RealFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override;
  std::unique_ptr<OutputFile> CreateForWriting(const std::string& path) override;
  std::optional<PathInfo> Examine(const std::string& path) override;
  std::string CurrentDirectory() override;
  bool WriteToDeviceWithin(const std::string& path, std::string_view bytes, int timeout_ms) override;
};

}  // namespace morvalix
