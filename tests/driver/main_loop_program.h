#pragma once
// The main loop on fakes: a data file in memory, a scripted console, and the program state of a
// fresh run, in either mode.

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/main_loop.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix::testing {

/// A data file of two variables and three observations, in the current directory /home/user.
inline const std::string kPrices = "PRICE QUANT\r\n10 5\r\n20 4\r\n40 2\r\n";

/// The menu and its question, as the screen shows them.
inline const std::string kMenu =
    "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD\n"
    "SAVE  BREAK\n"
    "SELECT TRANSFORMATION OR ACTION? ";

/// The main loop on fakes, with /iprices.dat on the command line unless `no_input_name`.
struct Program : Dialog {
  explicit Program(std::string_view typing, bool no_input_name = false) : Dialog(typing) {
    fs.Add("/home/user/prices.dat", kPrices);
    if (no_input_name) return;
    state.FileTexts.InputNamePrefill = "prices.dat";
    state.FileTexts.InputNameRecall = "prices.dat";
  }
  /// Runs the main loop until it ends.
  LoopEnd Run() {
    MainLoopContext context{io, fs, lister, state, *ws, memory};
    return RunMainLoop(context);
  }
  /// The index of the first row from `from` on that is `text`, -1 when there is none.
  int RowOf(std::string_view text, int from = 0) const {
    const auto rows = console.Rows();
    for (auto i = static_cast<std::size_t>(from); i < rows.size(); ++i)
      if (rows[i] == text) return static_cast<int>(i);
    return -1;
  }
  /// True when the screen shows `text` anywhere.
  bool Shows(std::string_view text) const { return console.Text().find(text) != std::string::npos; }
  /// The bytes saved in `path`, null when nothing was.
  const std::string* Saved(const std::string& path) const {
    const auto found = fs.files.find(path);
    return found == fs.files.end() ? nullptr : &found->second.content;
  }

  FakeFileSystem fs;
  FakeDirectoryLister lister;
  FakeMemoryGauge memory{std::int64_t{1} << 30};  // a gigabyte for the data set
  ProgramState state;
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
};

/// The menu of the extended mode and its question, as the screen shows them.
inline const std::string kExtendedMenu =
    "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD\n"
    "LDIFF PCHNG SDIFF REBAS MOVAV\n"
    "SAVE  BREAK  UNDO\n"
    "SELECT TRANSFORMATION OR ACTION? ";

/// When ExtendedProgram saves.
inline constexpr ClockReading kSaveTime{2026, 12, 22, 2, 10, 4, 31, 0};

/// The main loop on fakes in the extended mode, saving at 2026-12-22 10:04:31.
struct ExtendedProgram : Program {
  explicit ExtendedProgram(std::string_view typing, bool no_input_name = false) : Program(typing, no_input_name) {
    io.mode = ExtendedMode;
    clock = FakeClock({kSaveTime});
  }
};

/// A saved data file taken apart: its comment rows, the names of its names row, and how many rows
/// of observations follow, however the values are written.
struct SavedFile {
  std::vector<std::string> comments;
  std::vector<std::string> names;
  int observation_rows = 0;
};

inline SavedFile TakeApart(const std::string& bytes) {
  SavedFile saved;
  std::istringstream lines(bytes);
  bool in_row = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("!", 0) == 0) {
      saved.comments.push_back(line);
      continue;
    }
    const bool continued = !line.empty() && line.back() == '&';
    if (continued) line.pop_back();
    if (saved.names.empty() || (in_row && saved.observation_rows == 0)) {
      std::istringstream words(line);
      for (std::string word; words >> word;) saved.names.push_back(word);
    } else if (!in_row) {
      ++saved.observation_rows;
    }
    in_row = continued;
  }
  return saved;
}

}  // namespace morvalix::testing
