#pragma once
// File names between the program and the machine. Inside the program of the standard mode a name
// is code page 437 text; the machine takes names in the locale's encoding. In a UTF-8 locale a
// name goes out as the UTF-8 of its characters and comes back as code page 437, a character
// outside it as "?"; in any other locale names pass as they are. Where the program's text is
// UTF-8 (the extended mode) a name is the machine's bytes as they are.

#include <string>
#include <string_view>

#include "platform/text_encoding.h"

namespace morvalix {

/// How names are encoded on the machine.
enum class NameEncoding {
  FollowLocale,  // as the locale's character set says at the time of each call
  Utf8,          // always UTF-8
  AsIs,          // the bytes of the program's text, unchanged
};

/// Turns the program's names into the machine's and back.
class NameCodec {
 public:
  /// A codec for `encoding`; the default follows the locale (nl_langinfo(CODESET)).
  explicit NameCodec(NameEncoding encoding = NameEncoding::FollowLocale) : encoding_(encoding) {}

  /// The machine's bytes for the program's name `text`. A "?" cannot be typed in a name, so one
  /// comes only from a name read from the machine that it could not show, such as the current
  /// directory: the leading components that match the current directory as it was shown are
  /// given back as the machine's own bytes, so that relative names keep working there.
  std::string ToSystem(std::string_view text) const;
  /// The program's text for the machine's name `bytes`: in UTF-8, every character that code
  /// page 437 holds becomes its byte, any other character and every byte that is not valid UTF-8
  /// becomes "?".
  std::string FromSystem(std::string_view bytes) const;
  /// The codec for a program whose text is in `text`: this one for code page 437; for UTF-8 one
  /// that passes names as they are.
  NameCodec ForText(TextEncoding text) const;
  /// True when names are converted (a UTF-8 locale, or Utf8).
  bool Converts() const;

 private:
  NameEncoding encoding_;
};

/// The UTF-8 bytes of the code page 437 text `text` (ASCII unchanged).
std::string Cp437TextToUtf8(std::string_view text);

/// True when `bytes` are valid UTF-8 throughout (no overlong forms, surrogates or values past
/// U+10FFFF, no sequence cut off at the end).
bool IsValidUtf8(std::string_view bytes);

/// The code page 437 text of the UTF-8 bytes `bytes`: characters outside code page 437, and
/// bytes that are not valid UTF-8, become "?" (one per character, one per stray byte).
std::string Utf8ToCp437Text(std::string_view bytes);

}  // namespace morvalix
