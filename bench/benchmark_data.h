#pragma once
// What the micro-benchmarks read: a data file of 16 variables x 400 observations made the way
// bench/session/generate.py makes its own (continued rows, a few missing values). They run on
// the fakes of the tests (tests/support).

#include <cstdint>
#include <cstdio>
#include <string>

namespace morvalix::bench {

/// A data file of 16 variables x 400 observations with CR LF line ends: a comment, the names row
/// and each observation on two rows joined by "&", values of 1 to 7 digits with up to 3
/// decimals, and a missing value "#" in every 97th item.
inline std::string BenchmarkDataFile() {
  std::string text = "! 16 series of 400 observations\r\n";
  for (int v = 1; v <= 16; ++v) {
    char name[16];
    std::snprintf(name, sizeof name, "%11s", ("SERIES" + std::to_string(v)).c_str());
    text += name;
    if (v == 8) text += " &\r\n";
  }
  text += "\r\n";
  std::uint64_t state = 19920923;
  int item = 0;
  for (int i = 1; i <= 400; ++i) {
    for (int v = 1; v <= 16; ++v) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      const double magnitude = static_cast<double>((state >> 33) % 100000000) / 1000.0 / (1 << (v % 5 * 3));
      char field[32];
      if (++item % 97 == 0) {
        std::snprintf(field, sizeof field, "%11s", "#");
      } else {
        std::snprintf(field, sizeof field, "%11.*f", v % 4, magnitude);
      }
      text += field;
      if (v == 8) text += " &\r\n";
    }
    text += "\r\n";
  }
  text += "END\r\n";
  return text;
}

}  // namespace morvalix::bench
