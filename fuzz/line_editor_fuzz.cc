// Random keys typed into the line editor and the questions built on it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/line_editor.h"
#include "dialogs/numeric_entry.h"
#include "dialogs/yes_no.h"
#include "support/fakes.h"

namespace {

// Feeds raw key codes; the first byte picks the prompt's length, so that the room varies.
class ByteConsole : public morvalix::testing::FakeConsole {
 public:
  ByteConsole(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int ReadKey() override {
    if (next_ >= size_) return morvalix::KeyEndOfInput;
    return data_[next_++];
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvalix;
  if (size < 2) return 0;
  const std::size_t prompt_length = data[0] % 90;
  const std::string prompt(prompt_length, 'P');
  const std::string recall(data[1] % 100, 'r');
  ByteConsole console(data + 2, size - 2);
  testing::FakeClock clock;
  Interaction io{console, clock, 0.0};
  for (int round = 0; round < 64; ++round) {
    const EditResult r = EDREABLN(io, prompt, recall, std::string(prompt_length % 7, 'd'), EditWidth);
    if (r.end) break;
    if (!r.abort && static_cast<int>(r.text.size()) > EditWidth - static_cast<int>(prompt_length)) std::abort();
    if (console.Column() > EditWidth + 1) std::abort();
  }
  std::string real_recall;
  if (!AskYesNo(io, "Q", 'Y')) return 0;
  if (!EnterIntegerInRange(io, "N? ", -4, 4)) return 0;
  (void)EnterRealInRange(io, real_recall, "R? ", -1000000.0, 1000000.0);
  return 0;
}
