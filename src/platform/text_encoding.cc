#include "platform/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/cp437.h"

namespace morvalix {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// The characters that take no column of their own: combining marks, joiners, variation
// selectors. A small table: the marks of the scripts most used with Latin, Cyrillic, Greek,
// Hebrew, Arabic and Thai text.
constexpr Range kNoWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

// The characters that take two columns: the wide and full-width characters of East Asia, and the
// pictographs that terminals draw wide.
constexpr Range kWide[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
};

template <std::size_t N>
bool InRanges(const Range (&ranges)[N], char32_t c) {
  return std::any_of(std::begin(ranges), std::end(ranges), [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// The forms of a sequence's first byte: what marks it, the sequence's length, and the least
// character that needs that length.
struct LeadForm {
  unsigned char mask;
  unsigned char marker;
  std::size_t length;
  char32_t least;
};
constexpr LeadForm kLeadForms[] = {
    {0xE0, 0xC0, 2, 0x80},
    {0xF0, 0xE0, 3, 0x800},
    {0xF8, 0xF0, 4, 0x10000},
};

bool IsC1Control(char32_t c) { return c >= 0x80 && c <= 0x9F; }

}  // namespace

Utf8Character DecodeUtf8(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {lead, 1};
  for (const LeadForm& form : kLeadForms) {
    if ((lead & form.mask) != form.marker) continue;
    if (at + form.length > bytes.size()) return {};
    char32_t c = lead & static_cast<unsigned char>(~form.mask);
    for (std::size_t i = 1; i < form.length; ++i) {
      const auto next = static_cast<unsigned char>(bytes[at + i]);
      if ((next & 0xC0) != 0x80) return {};
      c = (c << 6) | (next & 0x3Fu);
    }
    if (c < form.least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
    return {c, form.length};
  }
  return {};
}

int ColumnsOfCharacter(char32_t character) {
  if (character < 0x300) return 1;
  if (InRanges(kNoWidth, character)) return 0;
  if (InRanges(kWide, character)) return 2;
  return 1;
}

std::size_t CharacterLength(std::string_view text, std::size_t at, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp437) return 1;
  const std::size_t length = DecodeUtf8(text, at).length;
  return length == 0 ? 1 : length;
}

int CharacterColumns(std::string_view text, std::size_t at, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp437) return 1;
  const Utf8Character c = DecodeUtf8(text, at);
  if (c.length == 0 || IsC1Control(c.character)) return 1;
  return ColumnsOfCharacter(c.character);
}

int TextColumns(std::string_view text, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp437) return static_cast<int>(text.size());
  int columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    // An ASCII byte is a character of one column, a control character too (its glyph).
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++columns;
      ++at;
      continue;
    }
    columns += CharacterColumns(text, at, encoding);
    at += CharacterLength(text, at, encoding);
  }
  return columns;
}

std::size_t BytesWithinColumns(std::string_view text, int columns, TextEncoding encoding) {
  std::size_t at = 0;
  int used = 0;
  while (at < text.size()) {
    const int more = CharacterColumns(text, at, encoding);
    if (used + more > columns) break;
    used += more;
    at += CharacterLength(text, at, encoding);
  }
  return at;
}

std::size_t AppendScreenText(std::string& out, std::string_view text, std::size_t at, TextEncoding encoding,
                             bool utf8) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (encoding == TextEncoding::Cp437 || byte < 0x80) {
    AppendScreenCharacter(out, byte, utf8);
    return 1;
  }
  const Utf8Character c = DecodeUtf8(text, at);
  if (c.length == 0) {
    AppendScreenCharacter(out, byte, utf8);
    return 1;
  }
  if (IsC1Control(c.character)) {
    AppendScreenCharacter(out, static_cast<unsigned char>(c.character), utf8);
  } else if (utf8) {
    out.append(text.substr(at, c.length));
  } else if (const int cp437 = UnicodeToCp437UpperHalf(c.character); cp437 >= 0) {
    AppendScreenCharacter(out, static_cast<unsigned char>(cp437), false);
  } else {
    out.append(static_cast<std::size_t>(ColumnsOfCharacter(c.character)), '?');
  }
  return c.length;
}

}  // namespace morvalix
