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

/// A record of a session that keeps what it is told, one text per event: "answer 'A' ready
/// 'R'", "left out, ready 'R'", "abort".
struct TakenDown : AnswerRecorder {
  void Accepted(std::string_view answer, std::string_view ready_typed, std::string_view) override {
    events.push_back("answer '" + std::string(answer) + "' ready '" + std::string(ready_typed) + "'");
  }
  void LeftOut(std::string_view ready_typed, std::string_view) override {
    events.push_back("left out, ready '" + std::string(ready_typed) + "'");
  }
  void AbortConfirmed() override { events.push_back("abort"); }
  std::vector<std::string> events;
};

}  // namespace morvalix::testing
