/*
 * Converts file names between code page 437 text and UTF-8, in both directions. The way in loses
 * information: a character without a code page 437 byte turns into "?", and the text alone cannot
 * bring it back. ToSystem therefore compares a name holding "?" with the current directory, put
 * through the same lossy conversion, and takes the matching leading components from the raw path.
 * When Converts is false, both directions copy names unchanged.
 */
#include "platform/name_codec.h"

#include <unistd.h>

#include <climits>

#include "platform/console_factory.h"
#include "platform/cp437.h"
#include "platform/text_encoding.h"

namespace morvalix {
namespace {

std::string RawCurrentDirectory() {
  char buffer[PATH_MAX];
  // On failure the empty result makes WithShownPrefix give up, and ToSystem falls back to the
  // plain conversion.
  if (::getcwd(buffer, sizeof buffer) == nullptr) return {};
  return buffer;
}

// The machine's bytes for `text` where its leading components are those of `raw` as they were
// shown; empty when not even the first component matches.
std::string WithShownPrefix(std::string_view text, std::string_view raw) {
  if (text.empty() || text[0] != '/' || raw.empty() || raw[0] != '/') return {};
  std::size_t t = 1;
  std::size_t r = 1;
  std::size_t text_matched = 0;
  std::size_t raw_matched = 0;
  while (t < text.size() && r < raw.size()) {
    const std::size_t t_end = std::min(text.find('/', t), text.size());
    const std::size_t r_end = std::min(raw.find('/', r), raw.size());
    const std::string_view component = text.substr(t, t_end - t);
    // Components must match whole. With the raw directory "/tmp/€", shown as "/tmp/?", the text
    // "/tmp/?/a" matches two components and gives "/tmp/€/a".
    if (component.empty() || Utf8ToCp437Text(raw.substr(r, r_end - r)) != component) break;
    // Both ends stop before the slash, so the unmatched tail brings its own.
    text_matched = t_end;
    raw_matched = r_end;
    t = t_end + 1;
    r = r_end + 1;
  }
  if (text_matched == 0) return {};
  return std::string(raw.substr(0, raw_matched)) + Cp437TextToUtf8(text.substr(text_matched));
}

}  // namespace

std::string Cp437TextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Character d = DecodeUtf8(bytes, at);
    if (d.length == 0) return false;
    at += d.length;
  }
  return true;
}

std::string Utf8ToCp437Text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Character d = DecodeUtf8(bytes, at);
    if (d.length == 0) {
      out += '?';
      // Skipping a single byte lets decoding resume at the next valid character.
      ++at;
      continue;
    }
    at += d.length;
    if (d.character < 0x80) {
      out += static_cast<char>(d.character);
    } else {
      const int byte = UnicodeToCp437UpperHalf(d.character);
      out += byte < 0 ? '?' : static_cast<char>(byte);
    }
  }
  return out;
}

bool NameCodec::Converts() const {
  if (encoding_ == NameEncoding::FollowLocale) return LocaleIsUtf8();
  return encoding_ == NameEncoding::Utf8;
}

std::string NameCodec::ToSystem(std::string_view text) const {
  if (!Converts()) return std::string(text);
  if (text.find('?') != std::string_view::npos) {
    std::string mapped = WithShownPrefix(text, RawCurrentDirectory());
    if (!mapped.empty()) return mapped;
  }
  return Cp437TextToUtf8(text);
}

NameCodec NameCodec::ForText(TextEncoding text) const {
  // A codec that has become AsIs stays so when code page 437 is asked for later, as the earlier
  // encoding is not kept.
  return text == TextEncoding::Utf8 ? NameCodec(NameEncoding::AsIs) : *this;
}

std::string NameCodec::FromSystem(std::string_view bytes) const {
  if (!Converts()) return std::string(bytes);
  return Utf8ToCp437Text(bytes);
}

}  // namespace morvalix
