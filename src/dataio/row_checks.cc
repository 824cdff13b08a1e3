#include "dataio/row_checks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "dataio/data_messages.h"
#include "dataio/row_limits.h"
#include "dosutil/number_text.h"

namespace morvalix {
namespace {

constexpr std::string_view kNoLetter = "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED";
constexpr std::string_view kIllegalCharacter = "ILLEGAL CHARACTER ";
constexpr std::string_view kTooManyItems = "NUMBER OF ITEMS ON A ROW IS LIMITED TO 25";
constexpr std::string_view kMissingValue = "#";

// The national capitals of code page 437: Ä, Å, Ö.
constexpr unsigned char kCapitalADiaeresis = 142, kCapitalARing = 143, kCapitalODiaeresis = 153;

constexpr bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || u == kCapitalADiaeresis || u == kCapitalARing || u == kCapitalODiaeresis;
}
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsSeparator(char c) { return c == ' ' || c == ','; }

// The character sets of the rows, one bit each in a table of every byte, and the separators.
enum CharacterSet : std::uint8_t { NamesSet = 1, ExtendedNamesSet = 2, ValuesSet = 4, SeparatorsSet = 8 };

constexpr std::array<std::uint8_t, 256> kCharacterSets = [] {
  std::array<std::uint8_t, 256> sets{};
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<char>(code);
    std::uint8_t bits = 0;
    if (IsLetter(c) || IsDigit(c) || IsSeparator(c)) bits |= NamesSet | ExtendedNamesSet;
    if (c == '_') bits |= ExtendedNamesSet;
    if (IsDigit(c) || IsSeparator(c) || c == '+' || c == '-' || c == '.' || c == '#') bits |= ValuesSet;
    if (IsSeparator(c)) bits |= SeparatorsSet;
    sets[static_cast<std::size_t>(code)] = bits;
  }
  return sets;
}();

bool InSet(char c, CharacterSet set) { return (kCharacterSets[static_cast<unsigned char>(c)] & set) != 0; }

// The first character of `text` outside `set`; text.end() when there is none.
std::string_view::const_iterator FirstOutside(std::string_view text, CharacterSet set) {
  return std::find_if(text.begin(), text.end(),
                      [set](char c) { return (kCharacterSets[static_cast<unsigned char>(c)] & set) == 0; });
}

// True when every character of `text` is in the values set. The loop has no early exit and no
// table, so that the compiler tests many characters in one step.
bool AllInValuesSet(std::string_view text) {
  unsigned char outside = 0;
  for (const char c : text) {
    const bool digit = static_cast<unsigned char>(c - '0') < 10;
    const bool other = c == ' ' || c == ',' || c == '+' || c == '-' || c == '.' || c == '#';
    outside |= static_cast<unsigned char>(!(digit || other));
  }
  return outside == 0;
}

// The first character from `i` on that is not a separator (`separators`) or that is one; `end`
// when there is none. Eight characters are tested at a time: 0x80 marks each byte of a word
// that differs from both separators, as ((x & 0x7F..) + 0x7F..) | x marks every byte of x that
// is not zero, with no carry from one byte into the next.
const char* SkipSeparators(const char* i, const char* end, bool separators) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kLow = 0x7F7F7F7F7F7F7F7F, kHigh = 0x8080808080808080;
    const auto nonzero = [](std::uint64_t x) { return (((x & kLow) + kLow) | x) & kHigh; };
    for (; end - i >= 8; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, i, sizeof word);
      std::uint64_t wanted = nonzero(word ^ (kOnes * ' ')) & nonzero(word ^ (kOnes * ','));
      if (!separators) wanted ^= kHigh;
      if (wanted != 0) return i + std::countr_zero(wanted) / 8;
    }
  }
  while (i != end && InSet(*i, SeparatorsSet) == separators) ++i;
  return i;
}

// A message that always follows the "ERROR IN FILE" line for a row from the file.
void WriteRowError(Console& console, const RowOrigin& origin, std::string_view message) {
  WriteFileErrorLine(console, origin);
  WriteMessageLine(console, message);
}

// Never more names than the table holds, whatever count a caller passes.
std::size_t Bounded(std::span<const std::string> names, int count) {
  if (count <= 0) return 0;
  return std::min(names.size(), static_cast<std::size_t>(count));
}

// What stands behind the text of a padded row: blanks, then NULs.
constexpr std::size_t kPaddedRowBlanks = 16, kPaddedRowNuls = 16;

// The first character from `p` on that is neither a blank nor a comma, found 16 at a time; one
// must follow within the 16 bytes from each blank or comma. A comparison of 16 bytes at once
// gives a byte of ones for each separator; the first byte that is not is the character.
const char* SkipPaddedSeparators(const char* p) {
  using Block = unsigned char __attribute__((vector_size(16)));
  for (;; p += 16) {
    Block block;
    std::memcpy(&block, p, sizeof block);
    const Block separators = static_cast<Block>((block == ' ') | (block == ','));
#if defined(__SSE2__)
    // One bit for each byte, as the processor gathers them.
    using Chars = char __attribute__((vector_size(16)));
    const auto bits = static_cast<unsigned>(__builtin_ia32_pmovmskb128(std::bit_cast<Chars>(separators)));
    if (bits != 0xFFFF) return p + std::countr_zero(bits ^ 0xFFFF);
#else
    std::uint64_t halves[2];
    static_assert(sizeof separators == sizeof halves);
    std::memcpy(halves, &separators, sizeof halves);
    if constexpr (std::endian::native == std::endian::little) {
      if (halves[0] != ~std::uint64_t{0}) return p + std::countr_one(halves[0]) / 8;
      if (halves[1] != ~std::uint64_t{0}) return p + 8 + std::countr_one(halves[1]) / 8;
    } else {
      if (halves[0] != ~std::uint64_t{0}) return p + std::countl_one(halves[0]) / 8;
      if (halves[1] != ~std::uint64_t{0}) return p + 8 + std::countl_one(halves[1]) / 8;
    }
#endif
  }
}

// The number at `first` of a padded row in the summed reading, when it has at most 15 integer
// digits and at most three after its point: stores what ParseNumberText gives for it (the whole
// number's double and the summed fraction of kSummedFractions) and returns its end; null for a
// text of any other kind, with nothing stored. The digits end at a character that is none: the
// row's padding has one.
const char* ReadPaddedSummedNumber(const char* first, double& value) {
  using namespace plain_number;
  const auto digit = [](const char* at) { return static_cast<unsigned char>(*at) - std::uint64_t{'0'}; };
  const bool negative = *first == '-';
  const char* const p = first + ((negative || *first == '+') ? 1 : 0);
  const char* q = p;
  std::uint64_t digits = 0;
  std::uint64_t d = 0;
  for (; (d = digit(q)) < 10; ++q) digits = digits * 10 + d;
  if (q - p > PlainNumberMaxDigits) return nullptr;
  // Below 10^15, as a signed number it becomes a double in one step.
  const auto whole = static_cast<std::int64_t>(digits);
  // `d` is what follows the digits, less '0'.
  if (d != static_cast<std::uint64_t>('.' - '0')) {
    if (q == p) return nullptr;
    // The whole number negated before it becomes a double: 0 stays 0 without a sign, as 0 - 0
    // gives it (GCC takes 0.0 - x of a converted integer for -x, which gives -0).
    value = static_cast<double>(negative ? -whole : whole);
    return q;
  }
  // The entry of k digits f is kFractionOffsets[k] + f = 0, 1 + a, 11 + ab, 111 + abc: each
  // digit turns an entry e into e * 10 + 1 + d. A fourth digit leaves the number to ReadPlainNumber.
  const char* const point = q++;
  std::uint64_t entry = 0;
  for (int k = 0; k < 3 && (d = digit(q)) < 10; ++k, ++q) entry = entry * 10 + 1 + d;
  if (digit(q) < 10 || (q == point + 1 && point == p)) return nullptr;
  const double magnitude = static_cast<double>(whole) + kSummedFractions[entry];
  // 0 - 0 is 0 without a sign.
  value = negative ? 0.0 - magnitude : magnitude;
  return q;
}

// ReadPlainObservation in one reading, of a row of `length` characters at `p` with
// kPaddedRowBlanks blanks and then kPaddedRowNuls NULs behind them.
template <NumberReading kReading>
bool ReadPaddedRow(const char* p, std::size_t length, std::span<Real> values, std::span<std::uint8_t> missing) {
  const char* const end = p + length;
  Real* const value = values.data();
  std::uint8_t* const mark = missing.data();
  const std::size_t variables = values.size();
  p = SkipPaddedSeparators(p);
  for (std::size_t count = 0; count < variables; ++count) {
    if (p >= end) return false;
    const char* item_end = p + 1;
    if (*p == '#') {
      mark[count] = 1;
    } else {
      item_end = kReading == NumberReading::Summed ? ReadPaddedSummedNumber(p, value[count])
                                                   : ReadWordNumber(p, kReading, value[count]);
      if (item_end == nullptr) {
        item_end = ReadPlainNumber(p, end, kReading, value[count]);
        if (item_end == nullptr) return false;
      }
      mark[count] = 0;
    }
    // A separator ends the item, or it is no item of this kind ("1.2.3", "#1", "5A"); past the
    // row's end stand blanks.
    p = SkipPaddedSeparators(item_end);
    if (p == item_end) return false;
  }
  return p >= end;
}

}  // namespace

bool CheckRowCharacters(Console& console, RowKind kind, std::string_view text, const RowOrigin& origin,
                        NameCharacters names, TextEncoding encoding) {
  if (kind == RowKind::Names && std::none_of(text.begin(), text.end(), IsLetter)) {
    WriteRowError(console, origin, kNoLetter);
    return false;
  }
  // A row of values is most of a data file: a test of every character at once comes first.
  if (kind == RowKind::Values && AllInValuesSet(text)) return true;
  const CharacterSet set = kind == RowKind::Values                   ? ValuesSet
                           : names == NameCharacters::WithUnderscore ? ExtendedNamesSet
                                                                     : NamesSet;
  const auto bad = FirstOutside(text, set);
  if (bad == text.end()) return true;
  const auto at = static_cast<std::size_t>(bad - text.begin());
  WriteRowError(console, origin,
                std::string(kIllegalCharacter).append(text.substr(at, CharacterLength(text, at, encoding))));
  return false;
}

SplitResult SplitItems(Console& console, std::string_view text, const RowOrigin& origin, ItemViews& items,
                       int max_items) {
  SplitResult result;
  items.clear();
  const char* i = text.data();
  const char* const end = i + text.size();
  for (;;) {
    i = SkipSeparators(i, end, true);
    if (i == end) {
      result.accepted = true;
      return result;
    }
    if (result.count == max_items) {
      WriteRowError(console, origin, kTooManyItems);
      return result;
    }
    const char* const start = i;
    i = SkipSeparators(i, end, false);
    items.emplace_back(start, static_cast<std::size_t>(i - start));
    ++result.count;
  }
}

bool StoreVariableNames(Console& console, const ItemViews& items, int count, std::span<std::string> names) {
  const std::size_t n = count <= 0 ? 0 : std::min({items.size(), names.size(), static_cast<std::size_t>(count)});
  for (std::size_t i = 0; i < n; ++i) {
    if (items[i].size() > static_cast<std::size_t>(NameLength)) {
      WriteMessageLine(console, "OVER 10 CHARACTERS IN " + std::string(items[i]));
      return false;
    }
    names[i] = items[i];
  }
  return true;
}

bool CheckDuplicateNames(Console& console, std::span<const std::string> names, int count) {
  const std::size_t n = Bounded(names, count);
  // The first name equal to another is equal to a later one: an earlier one equal to it would
  // have been found first. So each name is compared with those after it only.
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      if (names[i] == names[j]) {
        WriteMessageLine(console, "DUPLICATE NAME " + names[i]);
        return false;
      }
    }
  }
  return true;
}

bool CheckReservedNames(Console& console, std::span<const std::string> names, int count) {
  const std::size_t n = Bounded(names, count);
  for (std::string_view reserved : {"END", "LOPPU", "N"}) {
    for (std::size_t i = 0; i < n; ++i) {
      if (names[i] == reserved) {
        WriteMessageLine(console, "Name " + std::string(reserved) + " is reserved");
        return false;
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (names[i].starts_with("REGRESSED") || names[i].starts_with("RESIDUAL")) {
      WriteMessageLine(console, "Name " + names[i] + " is reserved");
      return false;
    }
  }
  return true;
}

bool CheckObservationValues(Console& console, int variables, int count, const ItemViews& items, std::span<Real> values,
                            std::span<std::uint8_t> missing, NumberReading reading) {
  if (count != variables) {
    WriteMessageLine(console, "EXACTLY " + std::to_string(variables) + " VALUES NOW REQUIRED IN AN OBSERVATION");
    return false;
  }
  const std::size_t n =
      count <= 0 ? 0 : std::min({items.size(), values.size(), missing.size(), static_cast<std::size_t>(count)});
  for (std::size_t i = 0; i < n; ++i) {
    if (items[i] == kMissingValue) {
      missing[i] = 1;
      continue;
    }
    missing[i] = 0;
    const NumberText number = ParseNumberText(items[i], reading);
    if (!number.accepted) {
      WriteMessageLine(console, std::string("ILLEGAL REAL VALUE ").append(items[i]));
      return false;
    }
    values[i] = number.value;
  }
  return true;
}

bool ReadPlainObservation(std::string_view text, std::span<Real> values, std::span<std::uint8_t> missing,
                          NumberReading reading) {
  // The row is read from a copy with blanks behind it, so that each item and the separators
  // before it are read a block at a time with no test of the row's end: blanks at the end of a
  // row change nothing. The NULs after them stop the search for the next item.
  std::array<char, ExtendedMaxCombinedLength + kPaddedRowBlanks + kPaddedRowNuls> copy;
  if (text.size() > ExtendedMaxCombinedLength) return false;
  std::memcpy(copy.data(), text.data(), text.size());
  std::memset(copy.data() + text.size(), ' ', kPaddedRowBlanks);
  std::memset(copy.data() + text.size() + kPaddedRowBlanks, 0, kPaddedRowNuls);
  return reading == NumberReading::Summed
             ? ReadPaddedRow<NumberReading::Summed>(copy.data(), text.size(), values, missing)
             : ReadPaddedRow<NumberReading::Nearest>(copy.data(), text.size(), values, missing);
}

}  // namespace morvalix
