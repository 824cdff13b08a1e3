#include "dosutil/quick_decimal.h"

#include <algorithm>
#include <cmath>

namespace morvalix {
namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
constexpr int kMostDecimals = 17;
constexpr int kMostDigits = 15;
constexpr double kDigitsLimit = 1e15;  // below 2^50: no product below it is off by half a unit

}  // namespace

std::optional<QuickDecimal> QuickDecimalOf(double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < kDigitsLimit) || magnitude == 0.0) return std::nullopt;
  // The most decimals that keep the digits below 10^15. If any number of decimals gives the value
  // back, this one does too: its digits are those digits followed by zeros.
  // The power of two of the magnitude gives its power of ten to within one: start there.
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  int decimals = std::clamp(kMostDigits - (exponent * 30103 + 99999) / 100000, 0, kMostDecimals);
  while (decimals < kMostDecimals && magnitude * kPowersOfTen[decimals + 1] < kDigitsLimit) ++decimals;
  while (decimals > 0 && magnitude * kPowersOfTen[decimals] >= kDigitsLimit) --decimals;
  const double scaled = std::nearbyint(magnitude * kPowersOfTen[decimals]);
  if (scaled / kPowersOfTen[decimals] != magnitude || scaled >= kDigitsLimit) return std::nullopt;
  auto digits = static_cast<std::uint64_t>(scaled);
  // Each trailing zero less is one decimal less; the value stays the same rational number. Eight,
  // four and two zeros at a time first.
  for (const int step : {8, 4, 2, 1}) {
    const auto power = static_cast<std::uint64_t>(kPowersOfTen[step]);
    while (decimals >= step && digits % power == 0) {
      digits /= power;
      decimals -= step;
    }
  }
  return QuickDecimal{digits, decimals, value < 0};
}

const char* ReadQuickDecimal(const char* first, const char* last, double& value) {
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (negative) ++p;
  // The digits before the point, then those after it, each in a loop of its own.
  std::uint64_t digits = 0;
  const char* whole = p;
  while (p < last && static_cast<unsigned char>(*p - '0') <= 9)
    digits = digits * 10 + static_cast<unsigned char>(*p++ - '0');
  int count = static_cast<int>(p - whole);
  int decimals = 0;
  if (p < last && *p == '.') {
    const char* fraction = ++p;
    while (p < last && static_cast<unsigned char>(*p - '0') <= 9)
      digits = digits * 10 + static_cast<unsigned char>(*p++ - '0');
    decimals = static_cast<int>(p - fraction);
    count += decimals;
  }
  // More digits may have wrapped `digits` round: they are refused before it is used.
  if (count == 0 || count > kMostDigits) return nullptr;
  // An exponent belongs to the number: the general reader takes it.
  if (p < last && (*p == 'e' || *p == 'E')) return nullptr;
  const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
  value = negative ? -magnitude : magnitude;
  return p;
}

}  // namespace morvalix
