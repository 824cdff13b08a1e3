#include "visible_text.h"

namespace zelmor {
namespace {

constexpr std::size_t kPiece = 4096;

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

bool IsPlainAscii(char c) { return Byte(c) >= 0x20 && Byte(c) < 0x7f; }

bool IsControlByte(unsigned char b) { return b < 0x20 || b == 0x7f || (b >= 0x80 && b <= 0x9f); }

// The length of the well-formed UTF-8 character of two to four bytes at the start of `text`; 0
// when none starts there (overlong forms and surrogates are not well formed).
std::size_t Utf8Length(std::string_view text) {
  const unsigned char lead = Byte(text[0]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() < length || Byte(text[1]) < low || Byte(text[1]) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((Byte(text[i]) & 0xc0) != 0x80) return 0;
  }
  return length;
}

void AppendEscaped(std::string& into, unsigned char b) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escaped[4] = {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
  into.append(escaped, sizeof escaped);
}

// Appends the visible form of the character at the start of `text` and returns how many bytes it took.
std::size_t AppendCharacter(std::string& into, std::string_view text) {
  const unsigned char b = Byte(text[0]);
  if (b >= 0x80) {
    if (const std::size_t length = Utf8Length(text)) {
      // U+0080 to U+009F are C2 80 to C2 9F: the C1 controls of a UTF-8 terminal.
      const bool control = b == 0xc2 && Byte(text[1]) <= 0x9f;
      for (std::size_t i = 0; i < length; ++i) {
        if (control) {
          AppendEscaped(into, Byte(text[i]));
        } else {
          into += text[i];
        }
      }
      return length;
    }
  }
  if (IsControlByte(b)) {
    AppendEscaped(into, b);
  } else {
    into += text[0];
  }
  return 1;
}

}  // namespace

void AppendVisible(std::string& into, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t plain = i;
    while (plain < text.size() && IsPlainAscii(text[plain])) ++plain;
    into.append(text.substr(i, plain - i));
    i = plain;
    if (i < text.size()) i += AppendCharacter(into, text.substr(i));
  }
}

std::string Visible(std::string_view text) {
  std::string visible;
  AppendVisible(visible, text);
  return visible;
}

std::size_t VisibleLength(std::string_view text) {
  std::size_t length = 0;
  std::string piece;
  for (std::size_t i = 0; i < text.size();) {
    if (IsPlainAscii(text[i])) {
      ++length;
      ++i;
      continue;
    }
    piece.clear();
    i += AppendCharacter(piece, text.substr(i));
    length += piece.size();
  }
  return length;
}

bool WriteVisible(ByteSink& sink, std::string_view text) {
  std::string piece;
  std::size_t i = 0;
  while (i < text.size()) {
    piece.clear();
    // A character is never split between pieces: its bytes are taken together.
    while (i < text.size() && piece.size() < kPiece) i += AppendCharacter(piece, text.substr(i));
    if (!sink.Write(piece)) return false;
  }
  return true;
}

}  // namespace zelmor
