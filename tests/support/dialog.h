#pragma once
// What a test of a question needs: a scripted console, a clock, and the Interaction over them.

#include <string_view>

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

}  // namespace morvalix::testing
