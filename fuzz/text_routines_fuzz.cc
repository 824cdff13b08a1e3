// Random texts through the number readers and the file-name rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/numeric_entry.h"
#include "dosutil/file_names.h"
#include "dosutil/number_text.h"
#include "dosutil/shortest_decimal.h"
#include "dosutil/text_case.h"
#include "support/fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvalix;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const NumberText n = ParseNumberText(text);
  if (!n.accepted && n.value != 0.0) std::abort();
  if (n.accepted) (void)IntegerPartWidth(n.value);
  // The exact reading takes every text the standard one takes, and the exact writing of what it
  // gives reads back as the same number.
  const NumberText exact = ParseNumberText(text, NumberReading::Nearest);
  if (n.accepted && !exact.accepted) std::abort();
  if (!exact.accepted && exact.value != 0.0) std::abort();
  if (exact.accepted) {
    const std::string written = ShortestDecimalText(exact.value);
    const NumberText back = ParseNumberText(written, NumberReading::Nearest);
    if (!back.accepted || std::memcmp(&back.value, &exact.value, sizeof back.value) != 0) std::abort();
    if (written.size() > static_cast<std::size_t>(ShortestDecimalMaxLength)) std::abort();
  }
  if (const auto i = ParseIntegerText(text)) {
    if (*i < -32768 || *i > 32767) std::abort();
  }

  testing::FakeConsole console;
  const bool accepted = CheckFileName(console, text);
  // A refused name gets exactly one message line (a line feed inside the name shows as a line
  // break); an accepted one none.
  const std::string shown = console.Text();
  if (accepted ? !shown.empty() : (shown.empty() || shown.back() != '\n')) std::abort();

  const std::string expanded = ExpandFileName(text, "/home/user");
  if (!IsDeviceName(text) && (expanded.empty() || expanded[0] != '/')) std::abort();
  if (expanded.find("/../") != std::string::npos || expanded.find("/./") != std::string::npos) std::abort();
  (void)HostPath(text);
  if (UpperCaseText(text).size() != text.size() || TrimTrailingBlanks(text).size() > text.size()) std::abort();
  return 0;
}
