// Random keys typed into the line editor and the questions built on it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/line_editor.h"
#include "dialogs/numeric_entry.h"
#include "dialogs/yes_no.h"
#include "support/dialog.h"

// Raw key codes typed after two bytes: the first picks the prompt's length, so that the room
// varies, the second the length of the recall text. Missing bytes count as 0: even the empty
// input reaches the editor, whose code alone counts as coverage. The questions ask as the
// program's do, by turns through the editor's form with a ready-typed default and without one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvalix;
  const std::size_t prompt_length = size > 0 ? data[0] % 90 : 0;
  const std::string prompt(prompt_length, 'P');
  const std::string recall(size > 1 ? data[1] % 100 : 0, 'r');
  testing::Dialog dialog;
  dialog.console.keep_screen = false;
  if (size > 2) dialog.console.TypeCodes(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
  Interaction& io = dialog.io;
  testing::FakeConsole& console = dialog.console;
  const std::string default_text(prompt_length % 7, 'd');
  for (int round = 0; round < 64; ++round) {
    const std::optional<std::string> answer = round % 2 == 0 ? AskLine(io, prompt, recall, default_text)
                                                             : AskLine(io, prompt, recall, NoDefault);
    if (!answer) break;
    if (static_cast<int>(answer->size()) > EditWidth - static_cast<int>(prompt_length)) std::abort();
    if (console.Column() > EditWidth + 1) std::abort();
  }
  std::string real_recall;
  if (!AskYesNo(io, "Q", 'Y')) return 0;
  if (!EnterIntegerInRange(io, "N? ", -4, 4)) return 0;
  (void)EnterRealInRange(io, real_recall, "R? ", -1000000.0, 1000000.0);
  return 0;
}
