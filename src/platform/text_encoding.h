#pragma once
// The encodings of the program's text and what a character of it takes: its bytes and the
// columns it fills on the screen. Code page 437 text is one byte and one column a character;
// UTF-8 text is read character by character, a byte that starts no valid sequence counting as
// one character of its own.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace morvalix {

/// How the program's text is encoded inside.
enum class TextEncoding {
  Cp437,  // code page 437 bytes, the DOS program's characters
  Utf8,   // Unicode in UTF-8
};

/// One UTF-8 character decoded: the character and its bytes; length 0 when the bytes at the
/// place start no valid sequence (a stray continuation byte, an overlong form, a surrogate, a
/// value past U+10FFFF, a sequence cut off).
struct Utf8Character {
  char32_t character = 0;
  std::size_t length = 0;
};

/// The UTF-8 character that starts at `at` in `bytes` (which must be inside them).
Utf8Character DecodeUtf8(std::string_view bytes, std::size_t at);

/// The screen columns of a Unicode character: 0 for a combining mark and the other characters
/// of no width (U+0300..U+036F, U+0483..U+0489, U+0591..U+05BD, U+0610..U+061A,
/// U+064B..U+065F, U+0E31, U+0E34..U+0E3A, U+0E47..U+0E4E, U+1AB0..U+1AFF, U+1DC0..U+1DFF,
/// U+200B..U+200F, U+20D0..U+20FF, U+FE00..U+FE0F, U+FE20..U+FE2F); 2 for the wide characters
/// of East Asia (U+1100..U+115F, U+2E80..U+303E, U+3041..U+33FF, U+3400..U+4DBF,
/// U+4E00..U+9FFF, U+A000..U+A4CF, U+AC00..U+D7A3, U+F900..U+FAFF, U+FE30..U+FE4F,
/// U+FF00..U+FF60, U+FFE0..U+FFE6, U+1F300..U+1F64F, U+1F900..U+1F9FF, U+20000..U+3FFFD);
/// 1 for every other character.
int ColumnsOfCharacter(char32_t character);

/// The bytes of the character of `text` that starts at `at` (at least 1; `at` inside the text).
std::size_t CharacterLength(std::string_view text, std::size_t at, TextEncoding encoding);

/// The screen columns of the character of `text` that starts at `at`: 1 in code page 437 and
/// for a byte that is no part of a UTF-8 character (the screen shows it as a glyph), otherwise
/// ColumnsOfCharacter; the control characters are shown as glyphs of one column.
int CharacterColumns(std::string_view text, std::size_t at, TextEncoding encoding);

/// The screen columns of the whole text.
int TextColumns(std::string_view text, TextEncoding encoding);

/// The longest start of `text` that fills at most `columns` screen columns, in bytes, never
/// ending inside a character.
std::size_t BytesWithinColumns(std::string_view text, int columns, TextEncoding encoding);

/// The bytes from `at` on that are printable ASCII (32 to 126): characters of one column each that
/// every screen shows as they are, in both encodings.
inline std::size_t PlainCharacters(std::string_view text, std::size_t at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::size_t end = at;
  // Eight bytes at a time: a byte is below 32 when subtracting 32 borrows into its high bit, and
  // 127 when adding 1 carries into it (no byte with the high bit set gets that far).
  for (std::uint64_t word; end + sizeof word <= text.size(); end += sizeof word) {
    std::memcpy(&word, text.data() + end, sizeof word);
    if (((word | (word - 32 * kOnes) | (word + kOnes)) & kHighBits) != 0) break;
  }
  for (; end < text.size(); ++end) {
    const auto byte = static_cast<unsigned char>(text[end]);
    if (byte < 32 || byte >= 127) break;
  }
  return end - at;
}

/// Appends the character of `text` that starts at `at` as the screen shows it, and returns its
/// length in bytes. Code page 437: the byte as AppendScreenCharacter shows it. UTF-8: a control
/// character below 32, DEL (127), a C1 control (U+0080..U+009F) and a byte that is no part of a
/// UTF-8 character are shown as the glyph that code page 437 gives their code, so that no text
/// can steer the terminal; any other character is written as it is on a UTF-8 screen (`utf8`),
/// and on another one as its ASCII stand-in when code page 437 draws it as a line of a box, else
/// as one "?" a column it takes.
std::size_t AppendScreenText(std::string& out, std::string_view text, std::size_t at, TextEncoding encoding, bool utf8);

}  // namespace morvalix
