// Fuzzes the converter core: any source converts without a fault, converts alike whatever
// the read and buffer sizes and item limit, writes no control character into a message or a
// name shown on a terminal, every number rewritten in place agrees with the general
// rewriting, and that agrees with a plain 128-column placement field wherever such a field
// can hold the item, in the value and in whether digits are lost beyond it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "converter.h"
#include "number_text.h"

namespace {

constexpr int kFieldWidth = 128;
constexpr int kHalf = 64;

// The placement field exactly as it is laid out: integer digits right-aligned in the first
// 64 columns, fraction digits left-aligned in the last 64, blanks turned into zeros from
// column min(e, 0) + 63 on. Returns the value before it is cut to its 18 characters, or "" for
// a value that is too large.
std::string FieldText(const zelmor::ItemParts& parts) {
  char field[kFieldWidth];
  std::memset(field, ' ', sizeof field);
  const int a = static_cast<int>(parts.integer.size());
  const int e = static_cast<int>(parts.exponent);
  for (int i = 0; i < a; ++i) field[kHalf - a + i] = parts.integer[i];
  for (int i = 0; i < static_cast<int>(parts.fraction.size()); ++i) field[kHalf + i] = parts.fraction[i];
  for (int c = (e < 0 ? e : 0) + kHalf - 1; c < kFieldWidth; ++c) {
    if (field[c] == ' ') field[c] = '0';
  }
  std::string value(1, parts.sign);
  for (int c = 0; c <= e + kHalf - 1; ++c) {
    if (field[c] != ' ') value += field[c];
  }
  if (value.size() > zelmor::kValueWidth) return "";
  value += '.';
  for (int c = e + kHalf; c < kFieldWidth; ++c) value += field[c];
  return value;
}

// The in-place rewriting, where it takes an item, agrees with the general one.
void CheckInPlace(std::string_view item, const zelmor::ItemParts& parts) {
  std::string buffer(item);
  buffer += ' ';
  const std::size_t limit = buffer.size();
  buffer.append(zelmor::kInPlacePadding, '\0');
  char in_place[zelmor::kInPlaceRoom];
  const char* end = nullptr;
  bool lost_digits = false;
  if (!zelmor::RewriteNumberInPlace(buffer.data(), buffer.data() + limit, &end, in_place, &lost_digits)) return;
  char value[zelmor::kValueWidth];
  if (end != buffer.data() + item.size() || !parts.whole || parts.exponent_too_large ||
      zelmor::RewriteNumber(parts, value) != zelmor::Rewrite::Written ||
      std::string_view(value, sizeof value) != std::string_view(in_place, sizeof value) ||
      lost_digits != zelmor::LosesDigits(parts)) {
    std::abort();
  }
}

void CheckItem(std::string_view item) {
  const zelmor::ItemParts parts = zelmor::TakeItemApart(item);
  CheckInPlace(item, parts);
  if (!parts.whole || parts.exponent_too_large) return;
  if (parts.integer.size() > kHalf || parts.fraction.size() > kHalf || parts.exponent < -(kHalf - 1)) return;
  char value[zelmor::kValueWidth];
  const bool written = zelmor::RewriteNumber(parts, value) == zelmor::Rewrite::Written;
  const std::string field = FieldText(parts);
  if (written != !field.empty()) std::abort();
  if (!written) return;
  if (std::string_view(value, sizeof value) != std::string_view(field).substr(0, zelmor::kValueWidth)) std::abort();
  const bool lost = field.find_first_of("123456789", zelmor::kValueWidth) != std::string::npos;
  if (zelmor::LosesDigits(parts) != lost) std::abort();
}

void CheckAlike(const zelmor::TextConversion& a, const zelmor::TextConversion& b) {
  if (a.output != b.output || a.messages != b.messages || a.outcome != b.outcome || a.loss.values != b.loss.values ||
      a.loss.first_line != b.loss.first_line) {
    std::abort();
  }
}

// Whether `text` holds a C0 control other than the line feed, or DEL.
bool HoldsControl(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n') || u == 0x7f) return true;
  }
  return false;
}

bool EndsItem(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '!' || c == '&' || c == '*' || c == '\\';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);

  const zelmor::TextConversion whole = zelmor::ConvertText(source, size + 1, {4096, 4096});
  CheckAlike(whole, zelmor::ConvertText(source, 3, {2, 64}));
  if (whole.outcome != zelmor::Outcome::Complete && whole.outcome != zelmor::Outcome::EndOfData &&
      whole.outcome != zelmor::Outcome::ValueTooLarge && whole.outcome != zelmor::Outcome::NotANumber) {
    std::abort();
  }
  if (HoldsControl(whole.messages)) std::abort();
  const zelmor::TextConversion limited = zelmor::ConvertText(source, size + 1, {4096, 4096, 7});
  CheckAlike(limited, zelmor::ConvertText(source, 2, {1, 1, 7}));
  const zelmor::TextConversion shown =
      zelmor::ConvertText(source, size + 1, {4096, 4096}, zelmor::NameDisplay::Visible);
  if (shown.outcome != whole.outcome || shown.messages != whole.messages || HoldsControl(shown.output)) std::abort();

  std::size_t start = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || EndsItem(source[i])) {
      if (i > start) CheckItem(source.substr(start, i - start));
      start = i + 1;
    }
  }
  return 0;
}
