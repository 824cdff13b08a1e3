#pragma once
// The main loop on fakes: a data file in memory, a scripted console, and the program state of a
// fresh run.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

}  // namespace morvalix::testing
