/*
 * Changes the case of single-byte text and trims its end: the case functions for whole texts run a
 * one-character function over a copy, so the length stays the same.
 */
#include "dosutil/text_case.h"

namespace morvalix {
namespace {

// The national letters of code page 437 that change case.
constexpr unsigned char kSmallARing = 134, kCapitalARing = 143;
constexpr unsigned char kSmallADiaeresis = 132, kCapitalADiaeresis = 142;
constexpr unsigned char kSmallODiaeresis = 148, kCapitalODiaeresis = 153;

char LowerCaseAsciiChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

template <class Map>
std::string MapText(std::string_view text, Map map) {
  std::string result(text);
  for (char& c : result) c = map(c);
  return result;
}

}  // namespace

char UpperCaseAsciiChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

char UpperCaseChar(char c) {
  // Where char is signed, byte 132 would be -124 and never equal its constant.
  const auto u = static_cast<unsigned char>(c);
  if (u == kSmallARing) return static_cast<char>(kCapitalARing);
  if (u == kSmallADiaeresis) return static_cast<char>(kCapitalADiaeresis);
  if (u == kSmallODiaeresis) return static_cast<char>(kCapitalODiaeresis);
  return UpperCaseAsciiChar(c);
}

std::string UpperCaseText(std::string_view text) { return MapText(text, UpperCaseChar); }

// Bytes above 127 pass unchanged: 142 stays 142.
std::string LowerCaseAscii(std::string_view text) { return MapText(text, LowerCaseAsciiChar); }

std::string UpperCaseAscii(std::string_view text) { return MapText(text, UpperCaseAsciiChar); }

std::string TrimTrailingBlanks(std::string_view text) {
  // Control characters such as tabs go too; the unsigned comparison keeps bytes above 127, and a
  // text of blanks alone ends at n = 0, giving an empty string.
  std::size_t n = text.size();
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 32) --n;
  return std::string(text.substr(0, n));
}

}  // namespace morvalix
