#pragma once
// Case conversion of code page 437 texts, with the three national letters.

#include <string>
#include <string_view>

namespace morvalix {

/// The text with a-z turned into A-Z and the code page 437 letters 134, 132, 148 into 143, 142, 153.
std::string UpperCaseText(std::string_view text);
/// The text with A-Z turned into a-z; nothing else changes.
std::string LowerCaseAscii(std::string_view text);
/// The text with a-z turned into A-Z; nothing else changes.
std::string UpperCaseAscii(std::string_view text);
/// One character through UpperCaseText's mapping.
char UpperCaseChar(char c);
/// One character with a-z turned into A-Z; nothing else changes.
char UpperCaseAsciiChar(char c);

/// The text without its trailing characters of codes 0 to 32 (blanks and control characters).
std::string TrimTrailingBlanks(std::string_view text);

}  // namespace morvalix
