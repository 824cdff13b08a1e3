/*
 * Turns column titles into usable names and judges typed names by the same rules. Text is decoded
 * from UTF-8 into characters, so that lengths and allowed characters are judged per character, and
 * encoded again afterwards. MakeColumnNames first cleans each title by itself and only then
 * settles clashes, because a suffix has to avoid the names further on as well as those already
 * given. Clashes are found on case-folded copies, while the names handed back keep their letter
 * case.
 */
#include "dataio/column_names.h"

#include <algorithm>
#include <set>

#include "dataio/table_records.h"
#include "dataio/table_values.h"
#include "platform/cp437.h"

namespace morvalix {
namespace {

// The characters of a UTF-8 text; a byte that is no valid UTF-8 gives U+FFFD.
std::vector<char32_t> Characters(std::string_view text) {
  std::vector<char32_t> out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const std::size_t length = Utf8SequenceLength(p, end);
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(p[i])); };
    switch (length) {
      case 1:
        out.push_back(byte(0));
        break;
      case 2:
        // The masks strip the marker bits from each byte: C3 A9 gives (3 << 6) | 0x29, which is
        // 0xE9.
        out.push_back(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
        break;
      case 3:
        out.push_back(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
        break;
      case 4:
        out.push_back(((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F));
        break;
      default:
        out.push_back(0xFFFD);
        break;
    }
    // A length of 0 stands for a bad byte. Stepping over just that byte keeps the loop moving and
    // lets the next one start a character.
    p += length == 0 ? 1 : length;
  }
  return out;
}

std::string Text(const std::vector<char32_t>& characters) {
  std::string out;
  for (const char32_t c : characters) AppendUtf8(out, c);
  return out;
}

// Some blocks keep capitals and small letters a fixed distance apart, others alternate them. Where
// the capital is even, c | 1 serves both: 0x100 and 0x101 give 0x101. Where it is odd, as at
// 0x139, it moves up by one. Characters outside the ranges come back unchanged.
char32_t FoldCharacter(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7, the multiplication sign, sits among the capitals but has no small letter.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x137) return c | 1;
  if (c >= 0x139 && c <= 0x148) return (c & 1) != 0 ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) != 0 ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// `upper` must be given in capitals, since only `name` is raised before comparing.
bool EqualsAscii(std::string_view name, std::string_view upper) {
  if (name.size() != upper.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 32) : name[i];
    if (c != upper[i]) return false;
  }
  return true;
}

bool IsReservedWhole(std::string_view name) {
  return EqualsAscii(name, "N") || EqualsAscii(name, "END") || EqualsAscii(name, "LOPPU");
}

bool HasReservedPrefix(std::string_view name) {
  return (name.size() >= 9 && EqualsAscii(name.substr(0, 9), "REGRESSED")) ||
         (name.size() >= 8 && EqualsAscii(name.substr(0, 8), "RESIDUAL"));
}

bool IsNumberAlone(std::string_view name) {
  // An item that reads as out of range still counts as a number, so it cannot serve as a name
  // either.
  const ItemKind kind = ReadItem(name, false).kind;
  return kind == ItemKind::Number || kind == ItemKind::OutOfRange;
}

void CutTo(std::vector<char32_t>& characters, std::size_t length) {
  if (characters.size() > length) characters.resize(length);
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The name as written made usable on its own; the uniqueness comes after.
std::string Cleaned(std::string_view written, int column) {
  if (written.empty()) return "V" + std::to_string(column);
  // A name that keeps the rules already (ASCII name characters, few enough, neither a number nor
  // reserved) is itself, as the steps below would leave it.
  const bool plain = std::all_of(written.begin(), written.end(), [](char c) {
    // A byte of 0x80 or more is only part of a character and cannot be judged alone. With ASCII
    // only, bytes and characters agree, so size() can be held against the limit below.
    return static_cast<unsigned char>(c) < 0x80 && IsNameCharacter(static_cast<unsigned char>(c));
  });
  if (plain && written.size() <= kMaxNameCharacters && !IsNumberAlone(written) && !IsReservedWhole(written) &&
      !HasReservedPrefix(written))
    return std::string(written);
  // Each run of characters that a name cannot hold becomes one "_": "real gdp (bn)" is real_gdp_bn_.
  std::vector<char32_t> characters;
  bool in_run = false;
  for (const char32_t c : Characters(written)) {
    // A bad UTF-8 byte arrives as U+FFFD, which is not usable, so it joins the run and ends up in
    // its "_".
    const bool usable = IsNameCharacter(c);
    if (usable) {
      characters.push_back(c);
    } else if (!in_run) {
      characters.push_back('_');
    }
    in_run = !usable;
  }
  // The X goes in before the cut, so that it counts towards the 31 characters.
  if (IsNumberAlone(Text(characters))) characters.insert(characters.begin(), 'X');
  CutTo(characters, kMaxNameCharacters);
  const std::string cut = Text(characters);
  if (IsReservedWhole(cut)) {
    CutTo(characters, kMaxNameCharacters - 1);
    characters.push_back('_');
  } else if (HasReservedPrefix(cut)) {
    // Frees a place for the "_" in front: a 31-character name beginning with RESIDUAL loses its
    // last character and is 31 long again.
    CutTo(characters, kMaxNameCharacters - 1);
    characters.insert(characters.begin(), '_');
  }
  return Text(characters);
}

}  // namespace

bool IsNameCharacter(char32_t c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
  }
  if (c <= 0xBF) return c == 0xAA || c == 0xB5 || c == 0xBA;
  if (c == 0xD7 || c == 0xF7) return false;
  if (c == 0x37E || c == 0x387) return false;                          // Greek punctuation
  if (c >= 0x2000 && c <= 0x2BFF) return false;                        // punctuation, symbols, arrows
  if (c >= 0x3000 && c <= 0x303F) return false;                        // CJK punctuation
  if (c >= 0xD800 && c <= 0xF8FF) return false;                        // surrogates, private use
  if (c >= 0xFE10 && c <= 0xFE6F) return false;                        // forms of punctuation
  // The gaps between these ranges leave the full-width digits and letters usable.
  if ((c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||  // full-width punctuation
      (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65))
    return false;
  if (c >= 0xFFF0 && c <= 0xFFFF) return false;    // specials
  if (c >= 0x1F000 && c <= 0x1FAFF) return false;  // emoji and symbols
  if (c >= 0xE0000) return false;                  // tags, private use
  return true;
}

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

std::string FoldNameCase(std::string_view name) {
  // Most names are ASCII: folded byte by byte, as the characters would be.
  if (IsAscii(name)) {
    std::string folded(name);
    for (char& c : folded) c = LowerAscii(c);
    return folded;
  }
  std::vector<char32_t> characters = Characters(name);
  for (char32_t& c : characters) c = FoldCharacter(c);
  return Text(characters);
}

// `folded` must already come from FoldNameCase. Comparing bytes is enough for an ASCII name, since
// folding turns no character beyond ASCII into an ASCII one.
bool SameNameIgnoringCase(std::string_view name, std::string_view folded) {
  if (!IsAscii(name)) return FoldNameCase(name) == folded;
  if (name.size() != folded.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (LowerAscii(name[i]) != folded[i]) return false;
  return true;
}

// For a, A, a_2 the second clashes with the first; A_2 is passed over because the third column
// holds a_2, so it becomes A_3 and a_2 stays as written.
ColumnNaming MakeColumnNames(const std::vector<std::string>& written) {
  ColumnNaming naming;
  std::vector<std::string> cleaned;
  std::set<std::string> all;  // every cleaned name, folded: a suffix must not take one of them
  for (std::size_t c = 0; c < written.size(); ++c) {
    cleaned.push_back(Cleaned(written[c], static_cast<int>(c) + 1));
    all.insert(FoldNameCase(cleaned.back()));
  }
  std::set<std::string> taken;
  for (std::size_t c = 0; c < written.size(); ++c) {
    std::string name = cleaned[c];
    if (taken.count(FoldNameCase(name)) != 0) {
      const std::vector<char32_t> base = Characters(name);
      for (int k = 2;; ++k) {
        const std::string suffix = "_" + std::to_string(k);
        std::vector<char32_t> characters = base;
        // Each try cuts the untouched base afresh: 31 characters keep 29 before "_2" and 28 before
        // "_10".
        CutTo(characters, kMaxNameCharacters - suffix.size());
        const std::string candidate = Text(characters) + suffix;
        const std::string folded = FoldNameCase(candidate);
        if (taken.count(folded) == 0 && all.count(folded) == 0) {
          name = candidate;
          break;
        }
      }
    }
    taken.insert(FoldNameCase(name));
    // Comparing with the title as written lists a column once, whether cleaning, a suffix or both
    // changed it. This must precede the move below, which gives up the contents of `name`.
    if (name != written[c]) naming.renamings.push_back(ColumnRenaming{static_cast<int>(c) + 1, written[c], name});
    naming.names.push_back(std::move(name));
  }
  return naming;
}

// The order of the tests decides which fault is told when a name has several: an overlong name
// with an illegal character is reported for its length.
std::string NameAsWrittenFault(std::string_view name) {
  if (name.empty() || IsNumberAlone(name)) return "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED";
  const std::vector<char32_t> characters = Characters(name);
  if (characters.size() > kMaxNameCharacters)
    return "NAME EXCEEDS " + std::to_string(kMaxNameCharacters) + " CHARACTERS";
  for (const char32_t c : characters)
    if (!IsNameCharacter(c)) return "ILLEGAL CHARACTER " + Text({c});
  if (IsReservedWhole(name) || HasReservedPrefix(name)) return "Name " + std::string(name) + " is reserved";
  return {};
}

// A count of 0 or less gives an empty list.
std::vector<std::string> DefaultColumnNames(int count) {
  std::vector<std::string> names;
  for (int c = 1; c <= count; ++c) names.push_back("V" + std::to_string(c));
  return names;
}

}  // namespace morvalix
