#pragma once
// Code page 437, the character set of the program's texts, and its meeting with UTF-8:
// every byte has a glyph (the control bytes too), and every glyph of the upper half can be typed.

#include <string>

namespace morvalix {

/// The Unicode character that code page 437 shows for `byte`; the control bytes 1 to 31 and 127
/// give their glyphs (1 is U+263A), and 0 gives a blank.
char32_t Cp437ToUnicode(unsigned char byte);

/// The code page 437 byte of the upper half (128 to 255) that shows `character`; -1 when the
/// upper half holds no such character (ASCII and the glyphs of control bytes give -1 too).
int UnicodeToCp437UpperHalf(char32_t character);

/// Appends `byte` as the screen shows it: its glyph in UTF-8 when `utf8`, otherwise ASCII as
/// itself, the box-drawing characters as "+", "-", "|" or "=", and everything else as "?".
void AppendScreenCharacter(std::string& out, unsigned char byte, bool utf8);

/// Appends the UTF-8 encoding of `character`.
void AppendUtf8(std::string& out, char32_t character);

}  // namespace morvalix
