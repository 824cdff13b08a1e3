#pragma once
// What the micro-benchmarks run on: a console that discards its output, a clock that stands
// still, files held in memory, and a data file of 16 variables x 400 observations made the way
// bench/session/generate.py makes its own (continued rows, a few missing values).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace morvalix::bench {

/// A console that shows nothing and has no keys.
class NullConsole : public Console {
 public:
  void StartScreen(std::string_view) override {}
  void Write(std::string_view text) override { written += text.size(); }
  void SetColours(int, int) override {}
  void ClearWindow() override {}
  void GoToColumn(int column) override { column_ = column; }
  int Column() const override { return column_; }
  void SetCursorShape(CursorShape) override {}
  void Beep() override {}
  int ReadKey() override { return KeyEndOfInput; }
  void FlushKeyboard() override {}

  std::size_t written = 0;

 private:
  int column_ = 1;
};

/// A clock at midnight.
class StillClock : public Clock {
 public:
  ClockReading Now() override { return {}; }
};

/// Bytes in memory, read as a file is.
class MemoryInputFile : public InputFile {
 public:
  explicit MemoryInputFile(std::string_view bytes) : bytes_(bytes) {}
  long Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - offset_);
    std::copy_n(bytes_.data() + offset_, n, buffer);
    offset_ += n;
    return static_cast<long>(n);
  }

 private:
  std::string_view bytes_;
  std::size_t offset_ = 0;
};

/// A file system whose files are strings; a file created for writing starts empty.
class MemoryFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override {
    const auto f = files.find(path);
    if (f == files.end()) return nullptr;
    return std::make_unique<MemoryInputFile>(f->second);
  }
  InputOpening OpenInput(const std::string& path, WaitHook*) override {
    InputOpening opening;
    opening.file = OpenForReading(path);
    if (!opening.file) {
      opening.failure = OpenFailure::Missing;
      return opening;
    }
    opening.facts.is_regular = true;
    opening.facts.size = static_cast<std::int64_t>(files[path].size());
    return opening;
  }
  OutputOpening OpenOutput(const std::string& path, WaitHook*) override {
    OutputOpening opening;
    opening.file = CreateForWriting(path);
    return opening;
  }
  PathProbe Probe(const std::string& path) override {
    PathProbe probe;
    const auto f = files.find(path);
    if (f == files.end()) return probe;
    probe.kind = PathKind::Regular;
    probe.readable = probe.writable = true;
    probe.links = 1;
    probe.size = static_cast<std::int64_t>(f->second.size());
    return probe;
  }
  std::unique_ptr<OutputFile> CreateForWriting(const std::string& path) override {
    std::string& content = files[path];
    content.clear();
    return std::make_unique<Writer>(content);
  }
  std::optional<PathInfo> Examine(const std::string& path) override {
    const auto f = files.find(path);
    if (f == files.end()) return std::nullopt;
    PathInfo info;
    info.is_regular = true;
    info.size = static_cast<std::int64_t>(f->second.size());
    return info;
  }
  std::string CurrentDirectory() override { return "/"; }
  bool WriteToDeviceWithin(const std::string&, std::string_view, int) override { return false; }

  std::map<std::string, std::string> files;

 private:
  class Writer : public OutputFile {
   public:
    explicit Writer(std::string& content) : content_(content) {}
    bool Write(std::string_view bytes) override {
      content_.append(bytes);
      return true;
    }
    bool Close() override {
      closed_ = true;
      return true;
    }
    OutputStatus Status() const override {
      OutputStatus status;
      status.target = closed_ ? TargetState::Replaced : TargetState::Pending;
      status.bytes_written = static_cast<std::int64_t>(content_.size());
      return status;
    }

   private:
    std::string& content_;
    bool closed_ = false;
  };
};

/// A data file of 16 variables x 400 observations with CR LF line ends: a comment, the names row
/// and each observation on two rows joined by "&", values of 1 to 7 digits with up to 3
/// decimals, and a missing value "#" in every 97th item.
inline std::string BenchmarkDataFile() {
  std::string text = "! 16 series of 400 observations\r\n";
  for (int v = 1; v <= 16; ++v) {
    char name[16];
    std::snprintf(name, sizeof name, "%11s", ("SERIES" + std::to_string(v)).c_str());
    text += name;
    if (v == 8) text += " &\r\n";
  }
  text += "\r\n";
  std::uint64_t state = 19920923;
  int item = 0;
  for (int i = 1; i <= 400; ++i) {
    for (int v = 1; v <= 16; ++v) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      const double magnitude = static_cast<double>((state >> 33) % 100000000) / 1000.0 / (1 << (v % 5 * 3));
      char field[32];
      if (++item % 97 == 0) {
        std::snprintf(field, sizeof field, "%11s", "#");
      } else {
        std::snprintf(field, sizeof field, "%11.*f", v % 4, magnitude);
      }
      text += field;
      if (v == 8) text += " &\r\n";
    }
    text += "\r\n";
  }
  text += "END\r\n";
  return text;
}

}  // namespace morvalix::bench
