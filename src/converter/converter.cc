#include "converter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "input_window.h"
#include "line_writer.h"
#include "number_text.h"
#include "visible_text.h"

namespace zelmor {
namespace {

constexpr std::size_t kNameWidth = 17;
// The scans look at most this many bytes past the longest item: a line end, or an END behind a run
// of control characters.
constexpr std::size_t kLookahead = 16;
// A message whose item is at most this long is written at once.
constexpr std::size_t kShortItem = 4096;
static_assert(kWindowPadding >= kInPlacePadding);

constexpr std::string_view kLinePrefix = "\n* Line ";
constexpr std::string_view kTooLargeText = " Value too large:";
constexpr std::string_view kNotANumberText = " Not a number   :'";
constexpr std::string_view kMissingValue = "#";
constexpr std::string_view kEndRow = "END";

bool IsContinuationMark(char c) { return c == '&' || c == '*' || c == '\\'; }

// The bytes that end an item wherever they stand. A control character other than these ends an
// item only in a run that ScanControlRun drops.
struct StopTable {
  bool stop[256] = {};
  constexpr StopTable() {
    for (int c = 0; c <= ' '; ++c) stop[c] = true;
    for (const char c : {',', '!', '&', '*', '\\'}) stop[static_cast<unsigned char>(c)] = true;
  }
};
constexpr StopTable kStops;

bool IsStop(char c) { return kStops.stop[static_cast<unsigned char>(c)]; }

// Codes 0 to 32 other than the line feed: what the data format removes at the end of a row.
bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= ' ' && c != '\n'; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `c` is the first letter of END or LOPPU, in either case.
bool MayBeginEndWord(char c) { return UpperAscii(c) == 'E' || UpperAscii(c) == 'L'; }

// A run of control characters and blanks, and whether it is dropped as a blank is.
struct ControlRun {
  std::size_t length = 0;
  bool dropped = false;
};

// Passes the bytes of a name into the output line.
class LineSink final : public ByteSink {
 public:
  explicit LineSink(LineWriter& out) : out_(out) {}
  bool Write(std::string_view bytes) override {
    out_.Put(bytes);
    return true;
  }

 private:
  LineWriter& out_;
};

// One run over one source. The input window always holds the current item whole, up to the
// longest item; everything else streams through.
class Conversion {
 public:
  Conversion(ByteSource& source, ByteSink& output, ByteSink& messages, BufferSizes sizes, NameDisplay names)
      : longest_(std::max<std::size_t>(sizes.longest_item, 1)),
        in_(source, sizes.input, longest_ + kLookahead),
        out_(output, sizes.output),
        messages_(messages),
        names_(names) {}

  Outcome Run() {
    if (!in_.allocated() || !out_.allocated()) return Outcome::kOutOfMemory;
    SkipByteOrderMark();
    while (in_.Ensure(1)) {
      if (at_line_start_ && in_.At(0) == '!') {  // a comment in the first column keeps the line number
        DropLine();
        EndRow();
        continue;
      }
      if (IsStop(in_.At(0))) {
        SkipSeparators();
        if (!in_.Ensure(1)) break;
      }
      const char c = in_.At(0);
      if (c == '!') {
        DropLine();
        if (const Outcome outcome = CountLine(); outcome != Outcome::kComplete) return outcome;
        EndRow();
        at_line_start_ = true;
      } else if (AtLineEnd()) {
        do {
          in_.Advance(in_.At(0) == '\r' ? 2 : 1);
        } while (AtLineEnd());
        if (const Outcome outcome = CountLine(); outcome != Outcome::kComplete) return outcome;
        EndRow();
        at_line_start_ = true;
      } else if (IsContinuationMark(c)) {
        DropLine();  // the next line's items continue the current output line
        continued_ = true;
        at_line_start_ = true;
      } else {
        if (at_line_start_ && line_ != 1 && MayBeginEndWord(c) && StartsEndWord(0)) return EndData();
        at_line_start_ = false;
        const Outcome outcome = ConvertNextItem();
        if (outcome != Outcome::kComplete) return outcome;
        if (in_.out_of_memory() || in_.source_failed()) break;
      }
      if (out_.failed()) break;
    }
    if (in_.out_of_memory()) return Outcome::kOutOfMemory;
    if (!in_.source_failed()) {
      if (const Outcome outcome = WriteHeldValues(); outcome != Outcome::kComplete) return outcome;
    }
    if (!out_.Flush()) return Outcome::kOutputFailed;
    if (in_.source_failed()) return Outcome::kSourceFailed;
    return Outcome::kComplete;
  }

  /// The values written so far that lost digits.
  const DigitLoss& loss() const { return loss_; }

 private:
  // What the items of line 1 are written as. They are held until an item that is no number shows,
  // which makes every item of the line a name; the end of the line, or more held than the longest
  // item, settles them as numbers.
  enum class FirstLine { kHeld, kNames, kNumbers };

  // A UTF-8 byte-order mark at the start of the source is no part of the data.
  void SkipByteOrderMark() {
    if (in_.Ensure(3) && in_.At(0) == '\xef' && in_.At(1) == '\xbb' && in_.At(2) == '\xbf') in_.Advance(3);
  }

  // Ends the output line where a row of the source ends. A line that holds no item inside a
  // continued row (a comment row, an empty row) is skipped by the data format, and the row goes
  // on: no line end is written for it.
  void EndRow() {
    if (continued_ && at_line_start_) return;
    out_.EndLine();
    continued_ = false;
  }

  // Whether a line end (LF, or CR LF) is next.
  bool AtLineEnd() {
    if (!in_.Ensure(1)) return false;
    if (in_.At(0) == '\n') return true;
    return in_.At(0) == '\r' && in_.Ensure(2) && in_.At(1) == '\n';
  }

  // Drops everything up to and including the next LF, however long the line is.
  void DropLine() {
    while (in_.Ensure(1)) {
      if (const void* lf = std::memchr(in_.Next(), '\n', in_.Available())) {
        in_.AdvanceTo(static_cast<const char*>(lf) + 1);
        return;
      }
      in_.Advance(in_.Available());
    }
  }

  // Skips blanks, tabs and commas, and the runs of control characters that are dropped.
  void SkipSeparators() {
    while (in_.Ensure(1)) {
      const char c = in_.At(0);
      if (c == ' ' || c == '\t' || c == ',') {
        in_.Advance(1);
        continue;
      }
      if (!IsControlOrBlank(c) || AtLineEnd()) return;
      const ControlRun run = ScanControlRun(0);
      if (!run.dropped) return;
      in_.Advance(run.length);
    }
  }

  // The run of control characters and blanks at `offset`. The data format removes such characters
  // at the end of a row (before the line end, the end of the source, a comment or a continuation
  // mark) and in front of END or LOPPU at the start of a row, so there the run is dropped as a
  // blank is; elsewhere its control characters belong to an item. A run that reaches past the
  // longest item is held no further and is not dropped.
  ControlRun ScanControlRun(std::size_t offset) {
    std::size_t end = offset;
    for (;;) {
      if (end > longest_) return {end - offset, false};
      if (!in_.Ensure(end + 1)) return {end - offset, true};
      const char c = in_.At(end);
      if (c == '\n' || (c == '\r' && in_.Ensure(end + 2) && in_.At(end + 1) == '\n')) return {end - offset, true};
      if (!IsControlOrBlank(c)) break;
      ++end;
    }
    const char next = in_.At(end);
    const bool dropped = next == '!' || IsContinuationMark(next) ||
                         (at_line_start_ && line_ != 1 && StartsEndWord(end));
    return {end - offset, dropped};
  }

  bool StartsWord(std::size_t offset, std::string_view word) {
    if (!in_.Ensure(offset + word.size())) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (UpperAscii(in_.At(offset + i)) != word[i]) return false;
    }
    return true;
  }

  // Whether the bytes at `offset` begin with END or LOPPU in any case.
  bool StartsEndWord(std::size_t offset) { return StartsWord(offset, "END") || StartsWord(offset, "LOPPU"); }

  // Takes the item that starts at the next byte; it stays valid until the next read. It runs up
  // to a blank, a tab, a comma, a line end, a comment, a continuation mark or a dropped run of
  // control characters. At most longest_ + 1 bytes are taken: a longer item is no number
  // whatever follows, so its rest is never held.
  std::string_view TakeItem() {
    std::size_t length = 0;
    std::size_t inside = 0;  // the control characters before this offset belong to the item
    while (length <= longest_ && in_.Ensure(length + 1)) {
      const char* const start = in_.Next();
      const char* p = start + length;
      const char* const end = start + std::min(in_.Available(), longest_ + 1);
      while (p < end && !IsStop(*p)) ++p;
      length = static_cast<std::size_t>(p - start);
      if (p == end) continue;
      const char c = *p;
      if (!IsControlOrBlank(c) || c == ' ' || c == '\t') break;
      if (length >= inside) {
        const ControlRun run = ScanControlRun(length);
        if (run.dropped) break;
        inside = length + run.length;
      }
      ++length;
    }
    const std::string_view item(in_.Next(), length);
    in_.Advance(length);
    return item;
  }

  Outcome ConvertNextItem() {
    const bool first_line_open = line_ == 1 && first_line_ != FirstLine::kNumbers;
    if (!first_line_open && ConvertNumberInPlace()) return Outcome::kComplete;
    const std::string_view item = TakeItem();
    if (in_.out_of_memory() || in_.source_failed()) return Outcome::kComplete;
    return first_line_open ? TakeFirstLineItem(item) : ConvertItem(item);
  }

  // Counts the end of a line. Line 1 ends with numbers alone when its items are still held.
  Outcome CountLine() {
    const Outcome outcome = WriteHeldValues();
    ++line_;
    return outcome;
  }

  // An item of line 1 while no item there has been written as a value.
  Outcome TakeFirstLineItem(std::string_view item) {
    if (first_line_ == FirstLine::kHeld) {
      if (IsFirstLineValue(item)) {
        if (held_.size() + item.size() <= longest_) {
          held_.append(item);
          held_ends_.push_back(held_.size());
          return Outcome::kComplete;
        }
        // So much held is no names line; the line goes on as one of values.
        if (const Outcome outcome = WriteHeldValues(); outcome != Outcome::kComplete) return outcome;
        return ConvertItem(item);
      }
      first_line_ = FirstLine::kNames;
      std::size_t start = 0;
      for (const std::size_t end : held_ends_) {
        PutName(std::string_view(held_).substr(start, end - start));
        start = end;
      }
      ReleaseHeld();
    }
    if (item.size() > longest_) return NotANumber(item.substr(0, kShownStartOfLongItem));
    PutName(item);
    return Outcome::kComplete;
  }

  // Whether an item of line 1 counts as a value there: a number, also one too large to write, or
  // the missing-value mark.
  bool IsFirstLineValue(std::string_view item) const {
    if (item.size() > longest_) return false;
    if (item == kMissingValue) return true;
    const ItemParts parts = TakeItemApart(item);
    return parts.whole || parts.exponent_too_large;
  }

  // Writes the held items of line 1 as the values they are; from then on the line's items are
  // written as every later line's are.
  Outcome WriteHeldValues() {
    if (line_ != 1 || first_line_ != FirstLine::kHeld) return Outcome::kComplete;
    first_line_ = FirstLine::kNumbers;
    std::size_t start = 0;
    for (const std::size_t end : held_ends_) {
      const Outcome outcome = ConvertItem(std::string_view(held_).substr(start, end - start));
      if (outcome != Outcome::kComplete) return outcome;
      start = end;
    }
    ReleaseHeld();
    return Outcome::kComplete;
  }

  void ReleaseHeld() {
    std::string().swap(held_);
    std::vector<std::size_t>().swap(held_ends_);
  }

  // Counts a value that lost digits to its 18 characters.
  void NoteLostDigits() {
    if (loss_.values++ == 0) loss_.first_line = line_;
  }

  // The common case, taken where it stands: a number of the common form that ends inside the
  // window, and the like numbers behind it that are each one blank apart (just as the main loop
  // would take them). Anything else is left for TakeItem and ConvertItem.
  bool ConvertNumberInPlace() {
    const char* const limit = in_.End();
    const char* next = in_.Next();
    if (!PlaceNumber(next, limit, next)) return false;
    while (*next == ' ' && PlaceNumber(next + 1, limit, next)) {
    }
    in_.AdvanceTo(next);
    return true;
  }

  // Writes the value of the number at `at` straight into the output buffer; `next` receives the
  // end of the number.
  bool PlaceNumber(const char* at, const char* limit, const char*& next) {
    const char* end = nullptr;
    bool lost_digits = false;
    if (!RewriteNumberInPlace(at, limit, &end, out_.NextValue(), &lost_digits)) return false;
    if (static_cast<std::size_t>(end - at) > longest_) return false;  // only under a tiny limit
    out_.PutPlacedValue();
    if (lost_digits) NoteLostDigits();
    next = end;
    return true;
  }

  Outcome ConvertItem(std::string_view item) {
    if (item.size() > longest_) return NotANumber(item.substr(0, kShownStartOfLongItem));
    const ItemParts parts = TakeItemApart(item);
    if (parts.exponent_too_large) return TooLarge(parts);
    if (!parts.whole) {
      if (line_ != 1 && item != kMissingValue) return NotANumber(item);
      PutName(item);
      return Outcome::kComplete;
    }
    char value[kValueWidth];
    if (RewriteNumber(parts, value) == Rewrite::kTooLarge) return TooLarge(parts);
    out_.PutValue(value);
    if (LosesDigits(parts)) NoteLostDigits();
    return Outcome::kComplete;
  }

  // A blank, the item left-aligned in 17 columns (a longer item whole) and a blank.
  void PutName(std::string_view item) {
    const bool visible = names_ == NameDisplay::kVisible;
    const std::size_t shown = visible ? VisibleLength(item) : item.size();
    out_.StartItem();
    out_.Put(" ");
    if (visible) {
      LineSink sink(out_);
      WriteVisible(sink, item);
    } else {
      out_.Put(item);
    }
    if (shown < kNameWidth) out_.PutBlanks(kNameWidth - shown);
    out_.Put(" ");
  }

  // The END row: END on a line of its own. A line that the source continued into it is ended with
  // "&", so that the observation it began stays unfinished, as it is in the source.
  Outcome EndData() {
    if (out_.LineHasItems()) out_.EndContinuedLine();
    out_.Put(kEndRow);
    out_.EndLine();
    return out_.Flush() ? Outcome::kEndOfData : Outcome::kOutputFailed;
  }

  // The line number zero-filled to at least three digits.
  std::string LineNumber() const {
    char text[24];
    std::size_t start = sizeof text;
    std::uint64_t number = line_;
    do {
      text[--start] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number > 0);
    while (sizeof text - start < 3) text[--start] = '0';
    return std::string(text + start, sizeof text - start);
  }

  Outcome TooLarge(const ItemParts& parts) {
    if (!out_.Flush()) return Outcome::kOutputFailed;
    std::string message(kLinePrefix);
    message.append(LineNumber()).append(kTooLargeText);
    const bool written = messages_.Write(message) && messages_.Write(parts.integer) && messages_.Write(".") &&
                         messages_.Write(parts.fraction) && messages_.Write("E") &&
                         messages_.Write(parts.exponent_text) && messages_.Write("\n");
    return written ? Outcome::kValueTooLarge : Outcome::kMessageFailed;
  }

  Outcome NotANumber(std::string_view item) {
    if (!out_.Flush()) return Outcome::kOutputFailed;
    std::string message(kLinePrefix);
    message.append(LineNumber()).append(kNotANumberText);
    bool written = true;
    if (item.size() <= kShortItem) {
      AppendVisible(message, item);
    } else {
      written = messages_.Write(message) && WriteVisible(messages_, item);
      message.clear();
    }
    message.append("'\n");
    written = written && messages_.Write(message);
    return written ? Outcome::kNotANumber : Outcome::kMessageFailed;
  }

  std::size_t longest_;
  InputWindow in_;
  LineWriter out_;
  ByteSink& messages_;
  NameDisplay names_;
  FirstLine first_line_ = FirstLine::kHeld;
  std::string held_;                    // the held items of line 1, one after the other
  std::vector<std::size_t> held_ends_;  // where each of them ends in held_
  DigitLoss loss_;
  bool at_line_start_ = true;  // no item yet since the line began
  bool continued_ = false;     // a continuation mark ended a line, and no line end was written since
  // The line number is kept wide: a 16-bit counter would wrap back to 1 in a long file and take
  // the words of a later line for names.
  std::uint64_t line_ = 1;
};

class MemorySource final : public ByteSource {
 public:
  MemorySource(std::string_view text, std::size_t chunk) : text_(text), chunk_(std::max<std::size_t>(chunk, 1)) {}
  ReadResult Read(char* into, std::size_t capacity) override {
    const std::size_t count = std::min({capacity, chunk_, text_.size()});
    text_.copy(into, count);
    text_.remove_prefix(count);
    return {count, false};
  }

 private:
  std::string_view text_;
  std::size_t chunk_;
};

class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string& text) : text_(text) {}
  bool Write(std::string_view bytes) override {
    text_.append(bytes);
    return true;
  }

 private:
  std::string& text_;
};

}  // namespace

Outcome Convert(ByteSource& source, ByteSink& output, ByteSink& messages, BufferSizes sizes, NameDisplay names,
                DigitLoss* loss) {
  Conversion conversion(source, output, messages, sizes, names);
  const Outcome outcome = conversion.Run();
  if (loss != nullptr) *loss = conversion.loss();
  return outcome;
}

TextConversion ConvertText(std::string_view source, std::size_t chunk, BufferSizes sizes, NameDisplay names) {
  TextConversion result;
  MemorySource input(source, chunk);
  StringSink output(result.output);
  StringSink messages(result.messages);
  result.outcome = Convert(input, output, messages, sizes, names, &result.loss);
  return result;
}

}  // namespace zelmor
