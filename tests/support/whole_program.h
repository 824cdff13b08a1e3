#pragma once
// The whole program on fakes: RunMorvalix in the test's own process, with a scripted console,
// files in memory, a fixed clock and a memory figure. (The built programs run as processes of
// their own through process_run.h.)

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/start_up.h"
#include "support/fakes.h"

namespace morvalix::testing {

/// One run of the program: its typing, its files and what it showed.
struct WholeProgram {
  explicit WholeProgram(std::string_view typing = "", std::int64_t memory_figure = 600000)
      : clock({ClockReading{1992, 9, 23, 3, 10, 0, 0, 0}, ClockReading{1992, 9, 23, 3, 10, 0, 5, 25}}),
        memory(memory_figure),
        console(typing),
        services{clock,
                 memory,
                 fs,
                 lister,
                 [this]() -> Console& {
                   ++consoles_opened;
                   return console;
                 },
                 [this](std::string_view bytes) { standard_output += bytes; }} {}
  WholeProgram(const WholeProgram&) = delete;
  WholeProgram& operator=(const WholeProgram&) = delete;

  /// Runs the program with `arguments` after the program name; its exit code.
  int Main(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "morvalix");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    return RunMorvalix(static_cast<int>(arguments.size()), argv.data(), services);
  }

  FakeClock clock;
  FakeMemoryGauge memory;
  FakeFileSystem fs;
  FakeDirectoryLister lister;
  FakeConsole console;
  Services services;
  std::string standard_output;
  int consoles_opened = 0;
};

}  // namespace morvalix::testing
