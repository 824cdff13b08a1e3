#pragma once
// What a test of a question needs: a scripted console, a clock, and the Interaction over them.

#include <string>
#include <string_view>
#include <vector>

#include "dialogs/interaction.h"
#include "support/fakes.h"

namespace morvalix::testing {

/// A console that types `typing` (in the notation of Keys), a clock at midnight, and the
/// Interaction of the two with the start time 0. Tests of a dialog build one, or derive their
/// own fixture from it.
struct Dialog {
  explicit Dialog(std::string_view typing = "") : console(typing) {}
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  FakeConsole console;
  FakeClock clock;
  Interaction io{console, clock, 0.0};
};

/// A listener that keeps what it is told, one text per event: "answer 'A' ready 'R'", "left out,
/// ready 'R'", "abort", "small window wait", "small window wait ended", "full screen wait
/// passed", "data file N", "output N, new" or "output N", "saved".
struct TakenDown : SessionListener {
  void AnswerTaken(std::string_view answer, std::string_view ready_typed, std::string_view) override {
    events.push_back("answer '" + std::string(answer) + "' ready '" + std::string(ready_typed) + "'");
  }
  void AskingLeftOut(std::string_view ready_typed, std::string_view) override {
    events.push_back("left out, ready '" + std::string(ready_typed) + "'");
  }
  void AbortConfirmed() override { events.push_back("abort"); }
  void SmallWindowWaitBegins() override { events.push_back("small window wait"); }
  void SmallWindowWaitEnded() override { events.push_back("small window wait ended"); }
  void FullScreenWaitPassed() override { events.push_back("full screen wait passed"); }
  void DataFileRead(std::string_view name) override { events.push_back("data file " + std::string(name)); }
  void OutputChosen(std::string_view name, bool new_file) override {
    events.push_back("output " + std::string(name) + (new_file ? ", new" : ""));
  }
  void OutputSaved() override { events.push_back("saved"); }
  std::vector<std::string> events;
};

}  // namespace morvalix::testing
