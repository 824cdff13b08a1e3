#pragma once
// A data file in memory, a scripted keyboard and a fresh Workspace, for the data reader's tests.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dataio/row_reader.h"
#include "dataio/text_file_reader.h"
#include "model/mode.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix::testing {

inline constexpr std::string_view kDataFile = "/home/user/data.dat";

struct Reading : Dialog {
  /// A data file holding `content`, and the keys of `typing`, read in the standard mode.
  explicit Reading(std::string content, std::string_view typing = "")
      : Reading(std::move(content), StandardMode, typing) {}
  /// The same, with the rules of `mode` for the rows typed; the file is read by the reader of the
  /// standard mode's data files (the extended mode reads its files as tables).
  Reading(std::string content, const Mode& mode, std::string_view typing = "") : Dialog(typing) {
    io.mode = mode;
    fs.Add(std::string(kDataFile), std::move(content));
    Open();
  }
  /// Reopens the data file from its start (after a test changed it), with the size it is expected to have.
  void Open(std::int64_t expected_size = -1) {
    reader.reset();
    file = fs.OpenInput(std::string(kDataFile), nullptr).file;
    reader.emplace(*file, expected_size);
  }
  FakeFileSystem::File& File() { return fs.files[std::string(kDataFile)]; }
  RowSource FromFile() { return RowSource{io, &*reader, kDataFile, *ws, recall}; }
  RowSource FromKeyboard() { return RowSource{io, nullptr, kDataFile, *ws, recall}; }

  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
  RowRecallTexts recall{};
  FakeFileSystem fs;
  std::unique_ptr<InputFile> file;
  std::optional<TextFileReader> reader;
};

/// The line "ERROR IN FILE " and the test's data file name, with its line end.
inline std::string FileErrorLine() { return "ERROR IN FILE " + std::string(kDataFile) + "\n"; }

}  // namespace morvalix::testing
