#pragma once
// A word for a command line of sh, whatever characters it holds.

#include <string>
#include <string_view>

namespace morvalix::testing {

/// `word` in single quotes for sh, each single quote in it written as '\''.
inline std::string ShellWord(std::string_view word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace morvalix::testing
