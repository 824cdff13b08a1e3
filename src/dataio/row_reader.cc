#include "dataio/row_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "dataio/data_messages.h"
#include "dialogs/help_texts.h"
#include "dialogs/line_editor.h"
#include "dialogs/question_help.h"
#include "dosutil/text_case.h"

namespace morvalix {
namespace {

constexpr std::string_view kRowTooLong = "A ROW MUST NOT EXCEED ";
constexpr std::string_view kRowTooLongEnd = " CHARACTERS, APPLY CONTINUATION MARK (& or * or \\)";
constexpr std::string_view kMisplacedMark = "MISPLACED CONTINUATION MARK (& or * or \\)";
constexpr std::string_view kCombinedTooLong = "THE COMBINED ROW EXCEEDS ";
constexpr std::string_view kCombinedTooLongEnd = " CHARACTERS";
constexpr std::string_view kPrematureEnd = "PREMATURE END OF FILE ";
constexpr std::string_view kMayBeEmpty = " (MAY BE EMPTY)";

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// A row whose first character other than a blank or a control character is "!".
bool IsCommentRow(std::string_view line) {
  const auto first = std::find_if_not(line.begin(), line.end(), IsBlank);
  return first != line.end() && *first == '!';
}

std::size_t TrimmedLength(const char* text, std::size_t length) {
  while (length > 0 && IsBlank(text[length - 1])) --length;
  return length;
}

// How the letters of a row become capitals: as the DOS program made them, of code page 437; a
// row typed in UTF-8 only in its ASCII letters, so that no byte of a character changes; a names
// row typed where names keep their letter case not at all.
enum class Capitals { CodePage437, Ascii, Kept };

// A row's text up to its comment, turned into capitals, and where its first mark stands.
struct RowText {
  const char* chars;   // the row's own characters, or a copy with capitals where letters change
  std::size_t length;  // the characters before the first "!", or all
  bool comment;        // a "!" ends the text
  std::size_t mark;    // the index of the leftmost continuation mark before it, npos when there is none
};

// The work area for a row whose letters become capitals.
using RowWork = std::array<char, ExtendedMaxRowLength>;

// True when a character of the text is "a" or above, one that UpperCaseChar may change. The
// highest character is found by a loop without an early exit, which the compiler turns into one
// step for many characters: most rows have no such character at all.
bool HasSmallLetters(const char* text, std::size_t length) {
  unsigned char highest = 0;
  for (std::size_t i = 0; i < length; ++i) highest = std::max(highest, static_cast<unsigned char>(text[i]));
  return highest >= 'a';
}

// The index of the leftmost continuation mark ("&", "*" or "\\") of text[0, length), npos when
// there is none.
std::size_t FirstMark(const char* text, std::size_t length) {
  std::size_t mark = std::string_view::npos;
  for (const char c : {'&', '*', '\\'}) {
    // The search for the next mark stops where the leftmost so far stands.
    const std::size_t before = std::min(length, mark);
    if (const void* at = std::memchr(text, c, before))
      mark = static_cast<std::size_t>(static_cast<const char*>(at) - text);
  }
  return mark;
}

bool IsMark(char c) { return c == '&' || c == '*' || c == '\\'; }

// True when a byte of the 16 of `block` is not 0.
template <typename Block>
bool AnyOf(Block block) {
  std::uint64_t halves[2];
  static_assert(sizeof block == sizeof halves);
  std::memcpy(halves, &block, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// False when text[0, length) holds no "!", no continuation mark and no character of "a" or
// above; true when it may: a character of "!" to "*" ("#" among them) counts as one, so that
// each block of 16 characters needs only a few tests, and the highest character of all blocks is
// compared with "a" once. The last characters are tested in a block of zeros, which are none of
// them.
bool MayHaveSpecialCharacters(const char* text, std::size_t length) {
  using Block = unsigned char __attribute__((vector_size(16)));
  const auto each = [](unsigned char c) {
    Block block;
    for (int i = 0; i < 16; ++i) block[i] = c;
    return block;
  };
  const Block bang = each('!'), after_star = each('*' - '!'), backslash = each('\\'), below_a = each('a' - 1);
  Block found{}, highest{};
  const auto scan = [&](Block b) {
    found |= static_cast<Block>((static_cast<Block>(b - bang) <= after_star) | (b == backslash));
    highest = highest > b ? highest : b;
  };
  Block block{};
  if (length < 16) {
    std::memcpy(&block, text, length);
    scan(block);
  } else {
    // The last block ends with the text, and may test again some characters of the one before it.
    std::memcpy(&block, text + length - 16, sizeof block);
    scan(block);
    for (std::size_t i = 0; length - i > 16; i += 16) {
      std::memcpy(&block, text + i, sizeof block);
      scan(block);
    }
  }
  return AnyOf(static_cast<Block>(found | static_cast<Block>(highest > below_a)));
}

// Turns the letters of text[0, length) into capitals as `capitals` says up to the first "!", in a
// copy in `work`, and finds the first continuation mark before it: what follows a "!" is a
// comment, and is dropped unread. A row with no letter to change (a row of numbers) is not
// copied.
RowText CapitalsToComment(const char* text, std::size_t length, Capitals capitals, RowWork& work) {
  // Most rows have no comment and no small letter, and a mark at most as their last character:
  // one test of every character shows it.
  if (length > 0 && !MayHaveSpecialCharacters(text, length - 1)) {
    const char last = text[length - 1];
    if (last != '!' && static_cast<unsigned char>(last) < 'a')
      return RowText{text, length, false, IsMark(last) ? length - 1 : std::string_view::npos};
  }
  const void* const comment = std::memchr(text, '!', length);
  const std::size_t kept = comment != nullptr ? static_cast<std::size_t>(static_cast<const char*>(comment) - text)
                                              : length;
  if (capitals != Capitals::Kept && HasSmallLetters(text, kept)) {
    // Only the row's own characters are used: the rest of the work area needs no clearing.
    const auto capital = capitals == Capitals::Ascii ? UpperCaseAsciiChar : UpperCaseChar;
    for (std::size_t i = 0; i < kept; ++i)
      work[i] = static_cast<unsigned char>(text[i]) >= 'a' ? capital(text[i]) : text[i];
    text = work.data();
  }
  return RowText{text, kept, comment != nullptr, FirstMark(text, kept)};
}

// Position (from 1) of the first occurrence of `word`, 0 when there is none.
std::size_t FirstPosition(std::string_view text, std::string_view word) {
  const std::size_t at = text.find(word);
  return at == std::string_view::npos ? 0 : at + 1;
}

// The number of blanks and control characters that `text` begins with, found 8 at a time: 0x80
// marks each byte of a word of 33 or above, as (b & 0x7F) + 0x5F reaches 0x80 for the bytes
// from 33 to 127 with no carry into the next byte, and the bytes from 128 have it already.
std::size_t LeadingBlanks(std::string_view text) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7F, kHigh = 0x8080808080808080;
    for (; text.size() - i >= 8; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + i, sizeof word);
      const std::uint64_t other = (((word & kLow) + 0x5F5F5F5F5F5F5F5F) | word) & kHigh;
      if (other != 0) return i + static_cast<std::size_t>(std::countr_zero(other) / 8);
    }
  }
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// The later of the first LOPPU and the first END must have nothing but blanks in front: a first
// word that begins with END ends the data, END behind other text does not.
bool EndsData(std::string_view text) {
  // So the text's first character other than a blank is that word's E or L: most rows, numbers
  // all, need no search for the words.
  const auto first = text.begin() + static_cast<std::ptrdiff_t>(LeadingBlanks(text));
  if (first == text.end() || (*first != 'E' && *first != 'L')) return false;
  const std::size_t p = std::max(FirstPosition(text, "LOPPU"), FirstPosition(text, "END"));
  if (p == 0) return false;
  return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(p - 1), IsBlank);
}

class CombinedRowReader {
 public:
  CombinedRowReader(RowSource& source, RowMode mode, int observation_number, CombinedRow& row)
      : source_(source),
        con_(source.io.console),
        limits_(RowLimitsFor(source.Rows())),
        mode_(mode),
        capitals_(CapitalsOf(source, mode)),
        number_(observation_number),
        row_(row) {}

  RowOutcome Run() {
    for (;;) {
      Start();
      if (const std::optional<RowOutcome> outcome = ReadRows()) return *outcome;
    }
  }

 private:
  // A file's rows, of code page 437 in either mode, and the rows typed in code page 437 take the
  // capitals of the DOS program; a row typed in UTF-8 those of ASCII, its names as typed where
  // names keep their letter case.
  static Capitals CapitalsOf(const RowSource& source, RowMode mode) {
    if (source.FromFile() || source.io.mode.text == ProgramText::Cp437) return Capitals::CodePage437;
    if (mode == RowMode::Names && source.io.mode.variable_names == VariableNames::AsWritten) return Capitals::Kept;
    return Capitals::Ascii;
  }

  void Start() {
    row_.length = 0;
    row_.first_line = 0;
    continued_ = false;
    counter_ = 0;
  }

  // Reads the rows of one combined row; nullopt when the keyboard entry starts again from its first row.
  std::optional<RowOutcome> ReadRows() {
    std::optional<RowOutcome> outcome;
    std::string_view line;
    std::string typed;
    while (NextLine(line, typed, outcome) && AddRow(line, outcome)) {
    }
    return outcome;
  }

  // Reads the next row into `line`, from the file or typed into `typed`; false when reading
  // ends here with `outcome` (nullopt: the keyboard entry starts again after a help text).
  bool NextLine(std::string_view& line, std::string& typed, std::optional<RowOutcome>& outcome) {
    const bool from_file = source_.FromFile();
    if (from_file) {
      const TextState state = source_.file->State();
      if (state == TextState::ReadError || state == TextState::Abandoned) {
        outcome = ReadFailure();
        return false;
      }
      if (state == TextState::AtEnd) {
        outcome = AtEndOfFile();
        return false;
      }
    }
    if (counter_ < RecallLines) ++counter_;
    if (from_file) {
      const TextLine read = source_.file->ReadLine();
      if (read.read_error) {
        outcome = ReadFailure();
        return false;
      }
      line = read.text;
      return true;
    }
    std::optional<std::string> answer = AskRow();
    if (!answer) {
      outcome = RowOutcome::Ended;
      return false;
    }
    const RowMode mode = mode_;
    if (const auto shown = AnswerHelpRequest(source_.io, *answer, [mode](Interaction& asked) {
          if (mode == RowMode::Names) {
            HelpNameEntry(asked.console, asked.mode);
          } else {
            HelpObservationEntry(asked.console, asked.mode);
          }
          return Flow::Continue;
        })) {
      // After the help the combined row is asked for again from its first row.
      outcome = std::nullopt;
      return false;
    }
    typed = std::move(*answer);
    line = typed;
    return true;
  }

  // Adds one row to the combined row: true when the next row is to be read; false when the
  // combined row is complete, or has ended or been refused, with `outcome`.
  bool AddRow(std::string_view line, std::optional<RowOutcome>& outcome) {
    const bool from_file = source_.FromFile();
    const int line_number = from_file ? source_.file->LineNumber() : 0;
    if (line.size() > static_cast<std::size_t>(limits_.row)) {
      outcome = RefuseRowTooLong();
      return false;
    }
    if (from_file && mode_ == RowMode::Names && row_.first_line == 0 && IsCommentRow(line))
      source_.workspace.InputComments.emplace_back(line);

    RowWork work;
    const RowText row = CapitalsToComment(line.data(), TrimmedLength(line.data(), line.size()), capitals_, work);
    if (row.comment && row.length == 0) return true;
    const char* const chars = row.chars;
    std::size_t length = row.comment ? TrimmedLength(chars, row.length) : row.length;
    const std::size_t mark = row.mark;

    if (mode_ == RowMode::Observations && EndsData(std::string_view(chars, length))) {
      outcome = RowOutcome::EndOfData;
      return false;
    }
    if (length == 0) return true;
    if (row_.first_line == 0) row_.first_line = line_number;

    // A mark stands before the comment, and is no blank: it lies within the trimmed text.
    const bool has_mark = mark != std::string_view::npos;
    if (has_mark) {
      continued_ = true;
      if (mark != length - 1) {
        outcome = RefuseMisplacedMark();
        return false;
      }
      if (length == 1) return true;
      length = TrimmedLength(chars, mark);
    }

    // The comma after a continued row keeps its last item apart from the first of the next.
    if (static_cast<std::size_t>(row_.length) + length + (has_mark ? 1 : 0) >
        static_cast<std::size_t>(limits_.combined)) {
      outcome = RefuseCombinedTooLong();
      return false;
    }
    std::copy_n(chars, length, row_.chars.begin() + row_.length);
    row_.length += static_cast<int>(length);
    if (has_mark) {
      row_.chars[static_cast<std::size_t>(row_.length++)] = ',';
      return true;
    }
    outcome = RowOutcome::Row;
    return false;
  }

  // The refusals of a row, each with its message: what follows them is Refuse's.
  std::optional<RowOutcome> RefuseRowTooLong() {
    con_.Beep();
    WriteFileErrorLine(con_, OriginOf(source_));
    WriteMessageLine(con_, std::string(kRowTooLong).append(std::to_string(limits_.row)).append(kRowTooLongEnd));
    return Refuse();
  }
  std::optional<RowOutcome> RefuseMisplacedMark() {
    WriteFileErrorLine(con_, OriginOf(source_));
    con_.Beep();
    WriteMessageLine(con_, kMisplacedMark);
    return Refuse();
  }
  std::optional<RowOutcome> RefuseCombinedTooLong() {
    WriteFileErrorLine(con_, OriginOf(source_));
    const std::string limit = std::to_string(limits_.combined);
    WriteMessageLine(con_, std::string(kCombinedTooLong).append(limit).append(kCombinedTooLongEnd));
    con_.Beep();
    return Refuse();
  }

  // A file error abandons the data set; at the keyboard the row is asked for again from its start.
  std::optional<RowOutcome> Refuse() const {
    NoteRefusal(source_.io);
    if (source_.FromFile()) return RowOutcome::Error;
    return std::nullopt;
  }

  RowOutcome AtEndOfFile() {
    if (mode_ == RowMode::Names) {
      WriteMessageLine(con_, std::string(kPrematureEnd).append(source_.InputFileName).append(kMayBeEmpty));
      con_.Beep();
      NoteRefusal(source_.io);
      return RowOutcome::Error;
    }
    if (continued_) {
      WriteMessageLine(con_, std::string(kPrematureEnd).append(source_.InputFileName));
      con_.Beep();
      NoteRefusal(source_.io);
      return RowOutcome::Error;
    }
    return RowOutcome::EndOfData;
  }

  RowOutcome ReadFailure() {
    // A wait for the file's data given up at the abort question: the program has ended there.
    if (source_.file->State() == TextState::Abandoned) return RowOutcome::Ended;
    WriteMessageLine(con_, std::string(ReadErrorMessage).append(source_.InputFileName));
    con_.Beep();
    NoteRefusal(source_.io);
    return RowOutcome::Ended;
  }

  std::string Prompt() const {
    std::string prompt;
    if (mode_ == RowMode::Names) {
      prompt = "VARIABLES";
    } else {
      std::string digits = std::to_string(number_);
      if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
      prompt = "OBSERV" + digits;
    }
    if (continued_) prompt.assign(prompt.size(), ' ');
    return prompt + "> ";
  }

  // The typed row; nullopt when the program has ended.
  std::optional<std::string> AskRow() {
    const std::string prompt = Prompt();
    std::string& recall = source_.RecallTexts[static_cast<std::size_t>(counter_ - 1)];
    std::optional<std::string> answer = AskLine(source_.io, prompt, recall, "");
    if (answer && !IsHelpRequest(*answer)) recall = *answer;
    return answer;
  }

  RowSource& source_;
  Console& con_;
  RowLimits limits_;
  RowMode mode_;
  Capitals capitals_;
  int number_;
  CombinedRow& row_;
  bool continued_ = false;
  int counter_ = 0;
};

}  // namespace

RowOutcome ReadCombinedRow(RowSource& source, RowMode mode, int observation_number, CombinedRow& row) {
  return CombinedRowReader(source, mode, observation_number, row).Run();
}

RowOrigin OriginOf(const RowSource& source) { return RowOrigin{source.FromFile(), source.InputFileName}; }

}  // namespace morvalix
