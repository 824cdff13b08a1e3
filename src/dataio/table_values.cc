#include "dataio/table_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "dosutil/quick_decimal.h"

namespace morvalix {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != lower[i]) return false;
  return true;
}

ItemValue FromChars(const char* first, const char* last) {
  double value = 0.0;
  // A decimal of up to 15 digits needs no general reading.
  if (ReadQuickDecimal(first, last, value) == last) return ItemValue{ItemKind::Number, value};
  const std::from_chars_result result = std::from_chars(first, last, value);
  if (result.ptr != last || result.ec == std::errc::invalid_argument) return ItemValue{ItemKind::Text, 0.0};
  if (result.ec == std::errc::result_out_of_range) return ItemValue{ItemKind::OutOfRange, 0.0};
  if (!std::isfinite(value)) return ItemValue{ItemKind::Illegal, 0.0};
  return ItemValue{ItemKind::Number, value};
}

}  // namespace

bool IsMissingMarker(std::string_view item) {
  switch (item.size()) {
    case 0:
      return true;
    case 1:
      return item[0] == '#' || item[0] == '.';
    case 2:
      return EqualsIgnoringCase(item, "na");
    case 3:
      return EqualsIgnoringCase(item, "nan") || EqualsIgnoringCase(item, "n/a");
    case 4:
      return EqualsIgnoringCase(item, "null");
    default:
      return false;
  }
}

ItemValue ReadItem(std::string_view item, bool decimal_comma) {
  if (IsMissingMarker(item)) return ItemValue{ItemKind::Missing, 0.0};
  std::string_view digits = item;
  // from_chars takes a "-" but not a "+"; a second sign is text either way.
  if (digits.front() == '+') {
    digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') return ItemValue{ItemKind::Text, 0.0};
  }
  if (!decimal_comma) return FromChars(digits.data(), digits.data() + digits.size());
  if (digits.find('.') != std::string_view::npos) return ItemValue{ItemKind::Text, 0.0};
  // The comma becomes the point that from_chars reads; a number is short, and a long item is
  // copied only when it could be one.
  std::array<char, 96> small;
  std::string large;
  char* copy = small.data();
  if (digits.size() > small.size()) {
    large.assign(digits);
    copy = large.data();
  } else {
    digits.copy(copy, digits.size());
  }
  for (std::size_t i = 0; i < digits.size(); ++i)
    if (copy[i] == ',') copy[i] = '.';
  return FromChars(copy, copy + digits.size());
}

}  // namespace morvalix
