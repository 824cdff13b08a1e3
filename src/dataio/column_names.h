#pragma once
// The names of a data table's columns as the extended mode takes them: a name is kept as it is
// written, letter case included, when it can be used; otherwise it is made usable the way R's
// make.names and gretl do it, and the renaming is reported so that the program can list it.
//
// A usable name has 1 to 31 characters, each a letter of any script, a digit, "_" or "."; it is
// no number alone, it is not reserved (N, END and LOPPU, and the names that begin with REGRESSED
// or RESIDUAL, in any letter case), and no column before it has the same name ignoring case.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvalix {

/// Characters (not bytes) in a name.
inline constexpr std::size_t kMaxNameCharacters = 31;

/// A column whose name as written could not be used.
struct ColumnRenaming {
  int column = 0;       // counted from 1
  std::string written;  // the name as the file (or the caller) wrote it
  std::string given;    // the name it has now
};

/// The names of every column, and the renamings among them.
struct ColumnNaming {
  std::vector<std::string> names;
  std::vector<ColumnRenaming> renamings;
};

/// True when the character `c` may stand in a name: an ASCII letter or digit, "_", ".", or a
/// character beyond ASCII that is a letter (or a mark that goes with one). Beyond ASCII the
/// blocks of punctuation, symbols, arrows, box drawing, emoji and private use are no letters;
/// every other character is taken for a letter, which is what a name needs without tables of
/// all of Unicode.
bool IsNameCharacter(char32_t c);

/// The names given to the columns whose names are `written` (UTF-8), in order:
/// - an empty name becomes V and the column's number (V1, V2, ...);
/// - each run of other characters becomes one "_" (real gdp (bn) gives real_gdp_bn_, case kept);
/// - a number alone gets an X in front, as R's rule has it for a name that begins with a
///   digit (2020 gives X2020); a name such as 2nd, which is no number, is usable as it is;
/// - it is cut to 31 characters;
/// - N, END and LOPPU get "_" behind them (N_); a name beginning with REGRESSED or RESIDUAL gets
///   "_" in front (_RESIDUAL1), since a character behind would not change its beginning;
/// - a name equal to an earlier one ignoring case gets "_2", "_3", ..., the first such that is
///   free among all the names, cut so that the whole stays within 31 characters.
ColumnNaming MakeColumnNames(const std::vector<std::string>& written);

/// Why `name`, typed as it is, cannot be a variable's name: "VARIABLE NAME(S) MISSING, AT
/// LEAST ONE LETTER REQUIRED" for an empty name or a number alone, "NAME EXCEEDS 31 CHARACTERS",
/// "ILLEGAL CHARACTER " and the first character that no name may hold, "Name ... is reserved";
/// empty when it can.
std::string NameAsWrittenFault(std::string_view name);

/// V1, V2, ... for `count` columns without names.
std::vector<std::string> DefaultColumnNames(int count);

/// `name` in lower case as far as the comparison of names ignoring case goes: ASCII, Latin-1,
/// Latin Extended-A, Greek and Cyrillic letters.
std::string FoldNameCase(std::string_view name);
/// FoldNameCase(name) == folded, without a string of its own for an ASCII name.
bool SameNameIgnoringCase(std::string_view name, std::string_view folded);

}  // namespace morvalix
