#include "dataio/row_checks.h"

#include <algorithm>

#include "dataio/data_messages.h"
#include "dosutil/number_text.h"

namespace morvalix {
namespace {

constexpr std::string_view kNoLetter = "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED";
constexpr std::string_view kIllegalCharacter = "ILLEGAL CHARACTER ";
constexpr std::string_view kTooManyItems = "NUMBER OF ITEMS ON A ROW IS LIMITED TO 25";
constexpr std::string_view kMissingValue = "#";

// The national capitals of code page 437: Ä, Å, Ö.
constexpr unsigned char kCapitalADiaeresis = 142, kCapitalARing = 143, kCapitalODiaeresis = 153;

bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || u == kCapitalADiaeresis || u == kCapitalARing || u == kCapitalODiaeresis;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == ' ' || c == ','; }

bool InNamesSet(char c) { return IsLetter(c) || IsDigit(c) || IsSeparator(c); }
bool InExtendedNamesSet(char c) { return InNamesSet(c) || c == '_'; }
bool InValuesSet(char c) { return IsDigit(c) || IsSeparator(c) || c == '+' || c == '-' || c == '.' || c == '#'; }

// A message that always follows the "ERROR IN FILE" line for a row from the file.
void WriteRowError(Console& console, const RowOrigin& origin, std::string_view message) {
  WriteFileErrorLine(console, origin);
  WriteMessageLine(console, message);
}

// A message that follows that line only where the origin names the row's line.
void WriteCheckError(Console& console, const RowOrigin& origin, std::string_view message) {
  WriteNumberedFileErrorLine(console, origin);
  WriteMessageLine(console, message);
}

// Never more names than the table holds, whatever count a caller passes.
std::size_t Bounded(std::span<const std::string> names, int count) {
  if (count <= 0) return 0;
  return std::min(names.size(), static_cast<std::size_t>(count));
}

}  // namespace

bool CheckRowCharacters(Console& console, RowKind kind, std::string_view text, bool from_file,
                        std::string_view input_file_name) {
  return CheckRowCharacters(console, kind, text, RowOrigin{from_file, input_file_name}, false);
}

bool CheckRowCharacters(Console& console, RowKind kind, std::string_view text, const RowOrigin& origin,
                        bool extended) {
  if (kind == RowKind::Names && std::none_of(text.begin(), text.end(), IsLetter)) {
    WriteRowError(console, origin, kNoLetter);
    return false;
  }
  // Direct calls rather than one through a pointer, so that each test is inlined.
  const auto bad = kind == RowKind::Values ? std::find_if_not(text.begin(), text.end(), InValuesSet)
                   : extended              ? std::find_if_not(text.begin(), text.end(), InExtendedNamesSet)
                                           : std::find_if_not(text.begin(), text.end(), InNamesSet);
  if (bad == text.end()) return true;
  WriteRowError(console, origin, std::string(kIllegalCharacter) + *bad);
  return false;
}

SplitResult SplitItems(Console& console, std::string_view text, bool from_file, std::string_view input_file_name,
                       ItemTable& items) {
  return SplitItems(console, text, RowOrigin{from_file, input_file_name}, items);
}

SplitResult SplitItems(Console& console, std::string_view text, const RowOrigin& origin, ItemTable& items) {
  SplitResult result;
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    if (i == text.size()) {
      result.accepted = true;
      return result;
    }
    if (result.count == MaxVariables) {
      WriteRowError(console, origin, kTooManyItems);
      return result;
    }
    const std::size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    items[static_cast<std::size_t>(result.count)].assign(text.substr(start, i - start));
    ++result.count;
  }
}

bool StoreVariableNames(Console& console, const ItemTable& items, int count,
                        std::array<std::string, MaxVariables>& names, const RowOrigin& origin) {
  const std::size_t n = Bounded(items, count);
  for (std::size_t i = 0; i < n; ++i) {
    if (items[i].size() > static_cast<std::size_t>(NameLength)) {
      WriteCheckError(console, origin, "OVER 10 CHARACTERS IN " + items[i]);
      return false;
    }
    names[i] = items[i];
  }
  return true;
}

bool CheckDuplicateNames(Console& console, std::span<const std::string> names, int count,
                         const RowOrigin& origin) {
  const std::size_t n = Bounded(names, count);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (j != i && names[i] == names[j]) {
        WriteCheckError(console, origin, "DUPLICATE NAME " + names[i]);
        return false;
      }
    }
  }
  return true;
}

bool CheckReservedNames(Console& console, std::span<const std::string> names, int count,
                        const RowOrigin& origin) {
  const std::size_t n = Bounded(names, count);
  for (std::string_view reserved : {"END", "LOPPU", "N"}) {
    for (std::size_t i = 0; i < n; ++i) {
      if (names[i] == reserved) {
        WriteCheckError(console, origin, "Name " + std::string(reserved) + " is reserved");
        return false;
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (names[i].starts_with("REGRESSED") || names[i].starts_with("RESIDUAL")) {
      WriteCheckError(console, origin, "Name " + names[i] + " is reserved");
      return false;
    }
  }
  return true;
}

bool CheckObservationValues(Console& console, int variables, int count, const ItemTable& items,
                            std::array<Real, MaxVariables>& values, std::array<std::uint8_t, MaxVariables>& missing,
                            bool exact, const RowOrigin& origin) {
  if (count != variables) {
    WriteCheckError(console, origin, "EXACTLY " + std::to_string(variables) + " VALUES NOW REQUIRED IN AN OBSERVATION");
    return false;
  }
  const std::size_t n = Bounded(items, count);
  for (std::size_t i = 0; i < n; ++i) {
    if (items[i] == kMissingValue) {
      missing[i] = 1;
      continue;
    }
    missing[i] = 0;
    const NumberText number = ParseNumberText(items[i], exact);
    if (!number.accepted) {
      WriteCheckError(console, origin, "ILLEGAL REAL VALUE " + items[i]);
      return false;
    }
    values[i] = number.value;
  }
  return true;
}

}  // namespace morvalix
