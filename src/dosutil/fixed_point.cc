#include "dosutil/fixed_point.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace morvalix {
namespace {

constexpr int kMaxDecimals = 30;
constexpr int kExponentDigits = 10;
// From 2 to the power 53 on every double is a whole number, and its exact decimal expansion
// shows digits beyond the 17 that the number holds: such numbers are written by WholeNumberText.
constexpr double kWholeNumbersFrom = 9007199254740992.0;

// A finite double has at most 309 integer digits; the sign, the point and the decimals fit beside them.
using NumberBuffer = std::array<char, 309 + 2 + kMaxDecimals + 8>;

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// A whole number of 2 to the power 53 or more: the shortest digits that give the number back,
// then zeros, so that 1E38 is written as 1 and 38 zeros.
std::string WholeNumberText(double value) {
  NumberBuffer buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
  if (error != std::errc{}) return NonFiniteText(value);
  const std::string_view shortest(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const std::size_t e = shortest.find('e');
  std::string digits;
  for (char c : shortest.substr(0, e))
    if (c >= '0' && c <= '9') digits += c;
  int exponent = 0;
  std::from_chars(shortest.data() + e + 2, shortest.data() + shortest.size(), exponent);
  if (shortest[e + 1] == '-') exponent = -exponent;
  const int integer_digits = exponent + 1;
  if (integer_digits < static_cast<int>(digits.size())) {
    const auto [fixed_end, fixed_error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 0);
    return fixed_error == std::errc{} ? std::string(buffer.data(), fixed_end) : NonFiniteText(value);
  }
  digits.append(static_cast<std::size_t>(integer_digits) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

// The powers of ten that a double holds exactly, for the decimals of the quick path.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Below 2 to the power 52 a double's fraction and its distance to the next integers are exact.
constexpr double kQuickPathBelow = 4503599627370496.0;

// "00" to "99", for writing the digits two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of `scaled`, a value x 10^decimals, with the point put in before its last
// `decimals` digits and at least one digit before the point, written from just before `end`
// back; the first character. Most values fit 32 bits, whose division by 100 is cheaper.
template <typename Unsigned>
char* PutScaledDigits(Unsigned scaled, int decimals, char* end) {
  char* first = end;
  const auto put_pair = [&] {
    first -= 2;
    std::memcpy(first, kDigitPairs + static_cast<std::size_t>(scaled % 100) * 2, 2);
    scaled /= 100;
  };
  if (decimals == 3) {
    // The program's own numbers: the three decimals at once, apart from the digits before them.
    const auto thousandths = static_cast<std::uint32_t>(scaled % 1000);
    scaled /= 1000;
    first -= 4;
    first[0] = '.';
    first[1] = static_cast<char>('0' + thousandths / 100);
    std::memcpy(first + 2, kDigitPairs + static_cast<std::size_t>(thousandths % 100) * 2, 2);
  } else {
    int decimals_left = decimals;
    for (; decimals_left >= 2; decimals_left -= 2) put_pair();
    if (decimals_left == 1) {
      *--first = static_cast<char>('0' + scaled % 10);
      scaled /= 10;
    }
    if (decimals > 0) *--first = '.';
  }
  while (scaled >= 100) put_pair();
  if (scaled >= 10) {
    put_pair();
  } else {
    *--first = static_cast<char>('0' + scaled);
  }
  return first;
}

// The quick path of FixedPointText for the numbers that data files hold: |value| x 10^decimals
// rounded to the nearest integer, ties to even, as the exact decimal expansion of the double
// would round (as std::to_chars and printf round it; the rounding is the same for either sign),
// written with the point put in and the sign, from its last character back to just before `end`.
// The first character; nullptr when the value is outside the quick path.
char* QuickFixedPointText(double value, int decimals, char* end) {
  if (decimals >= static_cast<int>(std::size(kPowersOfTen))) return nullptr;
  const double magnitude_value = std::fabs(value);
  // Far below 1 the product's rounding error could itself underflow.
  if (magnitude_value != 0.0 && magnitude_value < 1e-290) return nullptr;
  const double scale = kPowersOfTen[decimals];
  const double product = magnitude_value * scale;
  // Also false for an infinity and a NaN.
  if (!(product < kQuickPathBelow)) return nullptr;
  // The truncation of a product that is not negative is its floor, and the fraction is exact.
  // Below 2 to the power 52 the signed conversions serve, which take one instruction each.
  const auto whole = static_cast<std::int64_t>(product);
  const double fraction = product - static_cast<double>(whole);
  auto magnitude = static_cast<std::uint64_t>(whole);
  // Half of all values round up: an addition rather than a branch that guesses wrong.
  magnitude += fraction > 0.5 ? 1 : 0;
  if (fraction == 0.5) {
    // |value| x scale is exactly product + error: a tie only when the error is 0.
    const double error = std::fma(magnitude_value, scale, -product);
    if (error > 0.0 || (error == 0.0 && magnitude % 2 != 0)) ++magnitude;
  }
  char* const first = magnitude <= UINT32_MAX ? PutScaledDigits(static_cast<std::uint32_t>(magnitude), decimals, end)
                                              : PutScaledDigits(magnitude, decimals, end);
  // A negative value that rounds to zero keeps its sign, as printf writes it.
  if (value < 0.0) {
    first[-1] = '-';
    return first - 1;
  }
  return first;
}

// The text of a value outside the quick path, without the field's blanks. Kept out of line: its
// buffers would otherwise widen the frame of every quick call.
[[gnu::noinline]] std::string GeneralFixedPointText(double value, int decimals) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  if (std::fabs(value) >= kWholeNumbersFrom) {
    std::string text = WholeNumberText(value);
    if (decimals > 0) {
      text += '.';
      text.append(static_cast<std::size_t>(decimals), '0');
    }
    return text;
  }
  NumberBuffer buffer{};
  char* const first = buffer.data();
  const auto [end, error] = std::to_chars(first, first + buffer.size(), value, std::chars_format::fixed, decimals);
  return error == std::errc{} ? std::string(first, end) : NonFiniteText(value);
}

// Appends `text` right-aligned in `width` characters, or whole when it is wider.
void AppendField(std::string& out, const char* text, std::size_t length, int width) {
  if (width > 0 && static_cast<std::size_t>(width) > length) out.append(static_cast<std::size_t>(width) - length, ' ');
  out.append(text, length);
}

// The fields of a saved data set one at a time, as any machine writes them.
std::uint64_t WriteThousandthsFieldsOneByOne(char* fields, std::size_t stride, const double* values, int count,
                                             int width) {
  std::uint64_t unwritten = 0;
  for (int r = 0; r < count; ++r, fields += stride)
    if (!WriteThousandthsField(fields, values[r], width)) unwritten |= std::uint64_t{1} << r;
  return unwritten;
}

#if defined(__SSE2__) && defined(__GNUC__)

// Two values at a time, one in each 64-bit half of a vector, as WriteThousandthsField writes them:
//  - |value| x 1000 rounded to the nearest integer, ties to even, from its exact decimal expansion:
//    the product rounded to a double, then to an integer by adding and taking away 2 to the power
//    52. The rounding of the product keeps it on the same side of every tie k + 0.5 (a double
//    there), so the two agree unless the rounded product is itself just at a tie; there its
//    rounding error says which way the exact one lies (RoundFromTies).
//  - The units from that integer by the double of 0.001, which lies just above it: below 10^11
//    the product stays below the next whole number. The numbers of the first four and the last
//    four digits of the units likewise, by a double just above 10^-7. The thousandths as the
//    integer less 1000 x units in 16 bits, where they fit.
//  - The eight places of the units: each number of four digits split into two pairs, each pair
//    into two digits, by multiplying 16-bit lanes, all eight digits of both values at once and the
//    first digit lowest; the zeros before the first digit become blanks, the last of those blanks a
//    "-" for a negative value.
//  - The thousandths from the table of ".000" to ".999".
namespace sse2 {

// The vectors of 16 bytes that the compiler's vector extensions build in, with SSE2's instructions
// for what they have no operator for.
using Doubles = double __attribute__((vector_size(16)));
using Words = std::uint64_t __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));
using Halves = std::int16_t __attribute__((vector_size(16)));
using UnsignedHalves = std::uint16_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(16)));
using Chars = char __attribute__((vector_size(16)));

template <typename To, typename From>
To As(From vector) {
  return std::bit_cast<To>(vector);
}

// A constant that the compiler does not see: a multiplication of 16-bit lanes by one it sees is
// made into shifts and additions, five instructions in place of one, and a constant of two doubles
// that it sees is made anew in each pass of a loop, in two instructions, where registers run out.
template <typename Vector>
Vector Hidden(Vector constant) {
  asm("" : "+x"(constant));
  return constant;
}

// Bit i set when lane i of two 64-bit lanes has its sign bit set.
int SignBits(Doubles lanes) { return __builtin_ia32_movmskpd(lanes); }
int SignBits(Words lanes) { return SignBits(As<Doubles>(lanes)); }

// The high 16 bits of the products of 16-bit lanes, taken without a sign.
Halves HighProducts(Halves a, Halves b) { return __builtin_ia32_pmulhuw128(a, b); }

// `rounded` with the lanes where `tie` is set (the product just at a tie) rounded to the side of
// the tie where magnitude x 1000 lies, and left to even where it is the tie. The rounding error
// of the product, magnitude x 1000 - product, is lower x 1000 - (product - upper x 1000), with the
// magnitude split into its upper 26 significant bits and the rest: both products are exact, and
// so is the difference, of two multiples of the product's last place that lie close together.
[[gnu::noinline]] Doubles RoundFromTies(Doubles magnitude, Doubles product, Doubles rounded, Words tie) {
  const Doubles upper = As<Doubles>(As<Words>(magnitude) & ~((std::uint64_t{1} << 27) - 1));
  const Doubles lower_part = (magnitude - upper) * 1000.0;
  const Doubles rest = product - upper * 1000.0;
  const Words up = tie & As<Words>(lower_part > rest);
  const Words down = tie & As<Words>(lower_part < rest);
  const Words chosen = (up & As<Words>(product + 0.5)) | (down & As<Words>(product - 0.5)) |
                       (~(up | down) & As<Words>(rounded));
  return As<Doubles>(chosen);
}

std::uint64_t WriteThousandthsFields(char* fields, std::size_t stride, const double* values, int count, int width) {
  constexpr std::uint64_t kMagnitudeBits = 0x7FFFFFFFFFFFFFFF;
  constexpr double kWholeFrom = 4503599627370496.0;
  const Doubles thousandth = Hidden(Doubles{0.001, 0.001});
  // The units fit when the rounded value x 1000 is below this, less `negative_cut` for a negative
  // value, which needs a place for its sign.
  const int places = width - 4;
  const double limit = 1000.0 * fixed_point_detail::kTenTo[places];
  const double negative_cut = 1000.0 * (fixed_point_detail::kTenTo[places] - fixed_point_detail::kTenTo[places - 1]);
  // The double just above 10^-7, as that of 0.001 lies just above it.
  const Doubles ten_millionth = Hidden(Doubles{0x1.ad7f29abcaf49p-24, 0x1.ad7f29abcaf49p-24});
  const UnsignedHalves thousand = Hidden(UnsignedHalves{} + 1000);
  const Halves minus_ten_thousand = {-10000, 0, -10000, 0, -10000, 0, -10000, 0};
  const Halves hundred = {100, 0, 100, 0, 100, 0, 100, 0};
  const UnsignedHalves minus_2559 = Hidden(UnsignedHalves{} - 2559);
  const Bytes blank_to_minus = Hidden(Bytes{} + ('-' - ' '));
  // The field holds the last `places` of the eight places.
  const int cut = 8 * (ThousandthsFieldMaxWidth - width);
  const char* const thousandths_texts = fixed_point_detail::kThousandths.data();

  std::uint64_t unwritten = 0;
  int r = 0;
#pragma GCC unroll 2
  for (; r + 2 <= count; r += 2) {
    char* const first = fields + static_cast<std::size_t>(r) * stride;
    char* const second = first + stride;
    Doubles value;
    std::memcpy(&value, values + r, sizeof value);
    const Doubles magnitude = As<Doubles>(As<Words>(value) & kMagnitudeBits);
    // A negative value that rounds to zero keeps its sign; -0.0 has none.
    const Words negative = As<Words>(value != magnitude);
    const Doubles product = magnitude * 1000.0;
    // The integer in the low bits of `whole`.
    Doubles whole = product + kWholeFrom;
    Doubles rounded = whole - kWholeFrom;
    const Doubles limits = limit - As<Doubles>(negative & As<std::uint64_t>(negative_cut));
    // Both values fit and neither product is at a tie when rounded - limits and |product - rounded|
    // - 0.5 (at most 0 for a finite product) are both below 0, with the sign bit set. For a NaN or
    // an infinity the first is a NaN without a sign, or +infinity.
    const Doubles off = As<Doubles>(As<Words>(product - rounded) & kMagnitudeBits);
    if (SignBits(As<Words>(rounded - limits) & As<Words>(off - 0.5)) != 3) [[unlikely]] {
      const Words tie = As<Words>(off == 0.5);
      if (SignBits(tie) != 0) {
        rounded = RoundFromTies(magnitude, product, rounded, tie);
        whole = rounded + kWholeFrom;
      }
      // Also set for a NaN.
      if (SignBits(As<Words>(~(rounded < limits))) != 0) {
        unwritten |= WriteThousandthsFieldsOneByOne(first, stride, values + r, 2, width) << r;
        continue;
      }
    }
    const Ints units = __builtin_ia32_cvttpd2dq(rounded * thousandth);
    // The rounded value less 1000 x units in the low 16 bits of 32-bit lanes 0 and 1, as `units` lies.
    const Ints whole_low = __builtin_shufflevector(As<Ints>(whole), As<Ints>(whole), 0, 2, 1, 3);
    const UnsignedHalves thousandths = As<UnsignedHalves>(whole_low) - As<UnsignedHalves>(units) * thousand;
    // The numbers of the units' first and last four digits, in 32-bit lanes: the first value's
    // two, then the second's; the rounded value by 10^7 as the units by 10^4.
    const Ints high = __builtin_ia32_cvttpd2dq(rounded * ten_millionth);
    const Ints low = units + __builtin_ia32_pmaddwd128(As<Halves>(high), minus_ten_thousand);
    const Ints quads = __builtin_shufflevector(high, low, 0, 4, 1, 5);
    // Each four digits as two pairs, in the 16-bit halves of its lane: x / 100 as (x x 5243) >> 19.
    const Ints first_pairs = As<Ints>(As<Halves>(HighProducts(As<Halves>(quads), Halves{} + 5243)) >> 3);
    const Ints pairs = first_pairs | ((quads - __builtin_ia32_pmaddwd128(As<Halves>(first_pairs), hundred)) << 16);
    // Each pair p as its two digits in the bytes of its lane: p / 10 as (p x 103) >> 10, and
    // p / 10 + (p - 10 x (p / 10)) x 256 as p x 256 - 2559 x (p / 10).
    const UnsignedHalves digit_pairs =
        (As<UnsignedHalves>(pairs) << 8) +
        As<UnsignedHalves>(HighProducts(As<Halves>(pairs), Halves{} + (103 << 6))) * minus_2559;
    const Bytes digits = As<Bytes>(digit_pairs);
    // The zeros before the first digit: the run of set bytes from the lowest up, the units
    // digit's byte always clear.
    const Words zeros = As<Words>(As<Chars>(digits) == 0) & 0x00FFFFFFFFFFFFFF;
    const Words blanks = ~(zeros + 1) & zeros;
    const Words minus = ~(blanks >> 8) & blanks & negative;
    const Bytes text = digits + '0' - (As<Bytes>(blanks) & ('0' - ' ')) + (As<Bytes>(minus) & blank_to_minus);
    const Words placed = As<Words>(text) >> cut;

    std::memcpy(first, &placed, 8);
    std::memcpy(second, reinterpret_cast<const char*>(&placed) + 8, 8);
    const std::size_t first_thousandths = thousandths[0];
    const std::size_t second_thousandths = thousandths[2];
    std::memcpy(first + places, thousandths_texts + 4 * first_thousandths, 4);
    std::memcpy(second + places, thousandths_texts + 4 * second_thousandths, 4);
  }
  if (r < count)
    unwritten |= WriteThousandthsFieldsOneByOne(fields + static_cast<std::size_t>(r) * stride, stride, values + r,
                                                count - r, width)
                 << r;
  return unwritten;
}

}  // namespace sse2

#endif

}  // namespace

char* WriteQuickFixedPointText(char* out, double value, int width, int decimals) {
  if (width > static_cast<int>(QuickFieldWidth)) return nullptr;
  if (decimals < 0) decimals = 0;
  // The data model has no negative zero: a zero result is written without a sign.
  if (value == 0.0) value = 0.0;
  // The field is made at the end of the first half, in blanks, and copied whole from where it
  // begins: the second half is the room that the copy of a fixed size reads past its end.
  std::array<char, 2 * QuickFieldWidth> field;
  std::fill_n(field.begin(), QuickFieldWidth, ' ');
  char* const field_end = field.data() + QuickFieldWidth;
  const char* const first = QuickFixedPointText(value, decimals, field_end);
  if (first == nullptr) return nullptr;
  const auto length = static_cast<std::size_t>(field_end - first);
  const std::size_t size = std::max(length, static_cast<std::size_t>(std::max(width, 0)));
  std::memcpy(out, field_end - size, QuickFieldWidth);
  return out + size;
}

void AppendFixedPointText(std::string& out, double value, int width, int decimals) {
  std::array<char, QuickFieldWidth> field;
  if (const char* end = WriteQuickFixedPointText(field.data(), value, width, decimals)) {
    out.append(field.data(), static_cast<std::size_t>(end - field.data()));
    return;
  }
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  const std::string text = GeneralFixedPointText(value == 0.0 ? 0.0 : value, decimals);
  AppendField(out, text.data(), text.size(), width);
}

std::string FixedPointText(double value, int width, int decimals) {
  std::string text;
  AppendFixedPointText(text, value, width, decimals);
  return text;
}

std::string ExponentText(double value) {
  if (value == 0.0) value = 0.0;
  if (!std::isfinite(value)) {
    std::string text = NonFiniteText(value);
    if (text.front() != '-') text.insert(0, 1, ' ');
    return text;
  }
  NumberBuffer buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::scientific, kExponentDigits);
  std::string text = error == std::errc{} ? std::string(buffer.data(), end) : NonFiniteText(value);
  for (char& c : text)
    if (c == 'e') c = 'E';
  if (text.front() != '-') text.insert(0, 1, ' ');
  return text;
}

std::uint64_t WriteThousandthsFields(char* fields, std::size_t stride, const double* values, int count, int width) {
  if (count <= 0) return 0;
  if (width < ThousandthsFieldMinWidth || width > ThousandthsFieldMaxWidth)
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
#if defined(__SSE2__) && defined(__GNUC__)
  return sse2::WriteThousandthsFields(fields, stride, values, count, width);
#endif
  return WriteThousandthsFieldsOneByOne(fields, stride, values, count, width);
}

}  // namespace morvalix
