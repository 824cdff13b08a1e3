#pragma once
// The checks of a combined row: its characters, its items, the variable names it gives and the
// values of an observation. The name checks also serve the naming of a new variable.

#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataio/data_messages.h"
#include "model/mode.h"
#include "model/workspace.h"
#include "platform/console.h"
#include "platform/text_encoding.h"

namespace morvalix {

/// Which character set a row must keep to.
enum class RowKind { Names, Values };

/// The items of a combined row as texts of their own.
using ItemTable = std::vector<std::string>;
/// The items of a combined row as parts of its text, valid while the text is.
using ItemViews = std::vector<std::string_view>;

/// The most items a row may hold: MaxVariables, or, where the capacity is memory, as many as
/// the combined row holds.
constexpr int MaxItems(Capacity capacity) { return capacity == Capacity::Dos ? MaxVariables : INT_MAX; }

/// Outcome of SplitItems.
struct SplitResult {
  bool accepted = false;
  int count = 0;  // the items stored
};

/// True when `text` keeps to the set of `kind` (and, for names, holds a letter), with the
/// characters `names` that names may hold besides those of the DOS set; otherwise writes
/// "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED" or "ILLEGAL CHARACTER " and the
/// character (all its bytes in the text's `encoding`), after "ERROR IN FILE " and the file's
/// name for a row from a file.
[[nodiscard]] bool CheckRowCharacters(Console& console, RowKind kind, std::string_view text, const RowOrigin& origin,
                                      NameCharacters names = NameCharacters::Dos,
                                      TextEncoding encoding = TextEncoding::Cp437);

/// Splits `text` at blanks and commas into `items`, parts of `text`; refuses an item beyond
/// `max_items` with "NUMBER OF ITEMS ON A ROW IS LIMITED TO 25", after "ERROR IN FILE " and the
/// file's name for a row from a file.
[[nodiscard]] SplitResult SplitItems(Console& console, std::string_view text, const RowOrigin& origin, ItemViews& items,
                                     int max_items = MaxVariables);

// The checks below write their messages without the "ERROR IN FILE" line.

/// Stores items 1 to `count` as the names; refuses at the first of more than 10 characters with
/// "OVER 10 CHARACTERS IN " and the item, the names before it already stored.
[[nodiscard]] bool StoreVariableNames(Console& console, const ItemViews& items, int count,
                                      std::span<std::string> names);

/// True when names 1 to `count` of `names` differ; otherwise writes "DUPLICATE NAME " and the first
/// name found equal to another.
[[nodiscard]] bool CheckDuplicateNames(Console& console, std::span<const std::string> names, int count);

/// True when none of names 1 to `count` is END, LOPPU or N or begins with REGRESSED or RESIDUAL;
/// otherwise writes "Name ", the reserved name, " is reserved".
[[nodiscard]] bool CheckReservedNames(Console& console, std::span<const std::string> names, int count);

/// Converts items 1 to `count` into `values` and `missing` ("#" is a missing value); refuses a
/// count other than `variables` ("EXACTLY n VALUES NOW REQUIRED IN AN OBSERVATION") and an item
/// that is no number ("ILLEGAL REAL VALUE " and the item), each value read as `reading` says.
/// `values` and `missing` must hold `variables` entries.
[[nodiscard]] bool CheckObservationValues(Console& console, int variables, int count, const ItemViews& items,
                                          std::span<Real> values, std::span<std::uint8_t> missing,
                                          NumberReading reading = NumberReading::Summed);

/// Reads an observation row (of at most ExtendedMaxCombinedLength characters) in one pass when
/// each of its items is "#" or a number that ReadPlainNumber reads, and there are as many items
/// as `values` has entries: true then, with
/// the number of item i in values[i] (left as it is where the item is "#") and the marks in
/// `missing`, exactly what CheckRowCharacters, SplitItems and CheckObservationValues give for the
/// row. False for a row of any other kind, with nothing written to the console (but `values` and
/// `missing` perhaps in part): the checks one by one decide it then. `missing` must have as many
/// entries as `values`.
[[nodiscard]] bool ReadPlainObservation(std::string_view text, std::span<Real> values, std::span<std::uint8_t> missing,
                                        NumberReading reading = NumberReading::Summed);

}  // namespace morvalix
