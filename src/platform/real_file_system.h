#pragma once
// The file system of the machine, over POSIX calls.

#include "platform/file_system.h"
#include "platform/name_codec.h"

namespace morvalix {

/// Files through POSIX: existing files opened read-only; a regular file is written beside its
/// target and put in place only when it was written and closed completely, so a failed save
/// never damages the file that was there; devices and FIFOs are written directly. Every path is
/// passed through the name codec: the program's code page 437 names become the locale's bytes,
/// and the current directory comes back as code page 437.
class RealFileSystem : public FileSystem {
 public:
  /// A file system whose names follow the locale's character set.
  RealFileSystem() = default;
  /// A file system whose names are encoded by `codec`.
  explicit RealFileSystem(NameCodec codec) : codec_(codec) {}
  /// Passes names as NameCodec::ForText does for a program whose text is in `text`.
  void UseTextEncoding(TextEncoding text) { codec_ = codec_.ForText(text); }

  InputOpening OpenInput(const std::string& path, WaitHook* hook) override;
  OutputOpening OpenOutput(const std::string& path, WaitHook* hook) override;
  OutputOpening OpenProgramOutput(const std::string& path) override;
  std::optional<PathInfo> Examine(const std::string& path) override;
  PathProbe Probe(const std::string& path) override;
  std::string CurrentDirectory() override;
  /// $HOME when it is an absolute path, otherwise the home folder of the user's account.
  std::string HomeDirectory() override;
  bool WriteToDeviceWithin(const std::string& path, std::string_view bytes, int timeout_ms) override;

 private:
  NameCodec codec_;
};

}  // namespace morvalix
