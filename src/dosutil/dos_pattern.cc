#include "dosutil/dos_pattern.h"

#include "dosutil/text_case.h"

namespace morvalix {
namespace {

bool SameIgnoringCase(char a, char b) { return UpperCaseAsciiChar(a) == UpperCaseAsciiChar(b); }

struct Parts {
  std::string_view base;
  std::string_view extension;
};

// "." and ".." are names without an extension, as the directory search has always shown them.
Parts Split(std::string_view text) {
  if (text == "." || text == "..") return {text, {}};
  const std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return {text, {}};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

// One part against one part. A "?" that finds no character left still matches, because DOS pads
// the parts of a name with blanks and "?" matches a blank.
bool MatchPart(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;  // position after the last "*" seen
  std::size_t star_text = 0;                  // where that "*" began to match
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || SameIgnoringCase(pattern[p], text[t]))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      star_text = t;
    } else if (star != std::string_view::npos) {
      p = star;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  const Parts p = Split(pattern);
  const Parts n = Split(name);
  return MatchPart(p.base, n.base) && MatchPart(p.extension, n.extension);
}

}  // namespace morvalix
