#include "converter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "input_window.h"
#include "line_writer.h"
#include "number_run.h"
#include "number_scan.h"
#include "number_text.h"
#include "platform/background_thread.h"
#include "platform/parallel_tasks.h"
#include "visible_text.h"

namespace zelmor {
namespace {

constexpr std::size_t kNameWidth = 17;
// The scans look at most this many bytes past the longest item: a line end, or an END behind a run
// of control characters.
constexpr std::size_t kLookahead = 16;
// A message whose item is at most this long is written at once.
constexpr std::size_t kShortItem = 4096;
// The rows of a window are cut into pieces of at least this many bytes, one for each thread.
constexpr std::size_t kLeastPiece = std::size_t{16} << 10;
// The threads that convert the pieces of rows first look for their next piece this long before they
// sleep, where the machine has a core for each of them: a window's pieces come every 0.1 ms or so,
// and a sleeping thread wakes late. The writer sleeps at once: its buffers come seldom, and a thread
// that spins beside this one slows it where the two share a core.
constexpr int kSpinMicroseconds = 200;
// The output buffer once the input window has grown for a long item.
constexpr std::size_t kLeanOutput = std::size_t{16} << 10;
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
class Conversion final : public InputWindow::GrowthListener {
 public:
  Conversion(ByteSource& source, ByteSink& output, ByteSink& messages, BufferSizes sizes, NameDisplay names,
             Methods methods)
      : longest_(std::max<std::size_t>(sizes.longest_item, 1)),
        in_(source, sizes.input, longest_ + kLookahead),
        out_(output, sizes.output, methods.write_behind),
        messages_(messages),
        names_(names),
        scan_(methods.scan),
        spin_(SpinFor(methods)),
        row_threads_(static_cast<std::size_t>(
            std::min(morvalix::ThreadsToUse(methods.row_threads), static_cast<int>(kMostRowThreads)))),
        // A piece's output buffer holds the output of its share of the input buffer at twice its
        // size (rows of six numbers give 1.8 times); a piece whose output takes more ends where its
        // buffer is full, and the rows behind it are converted on this thread.
        piece_buffer_(2 * std::max<std::size_t>(sizes.input, 1) / row_threads_ + LineWriter::kValueRoom) {
    in_.set_growth_listener(this);
  }

  // A window that grows for a long item takes the room of the pieces' buffers and of the second
  // output buffer: from then on the conversion runs on this thread alone, and writes as it goes,
  // through a small buffer, so that memory stays within a few megabytes whatever the source holds.
  void BeforeGrowth() override {
    pieces_.clear();
    row_threads_ = 1;
    out_.Shrink(kLeanOutput);
  }

  Outcome Run() {
    if (!in_.allocated() || !out_.allocated()) return Outcome::OutOfMemory;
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
        if (const Outcome outcome = CountLine(); outcome != Outcome::Complete) return outcome;
        EndRow();
        at_line_start_ = true;
      } else if (AtLineEnd()) {
        do {
          in_.Advance(in_.At(0) == '\r' ? 2 : 1);
        } while (AtLineEnd());
        if (const Outcome outcome = CountLine(); outcome != Outcome::Complete) return outcome;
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
        if (outcome != Outcome::Complete) return outcome;
        if (in_.out_of_memory() || in_.source_failed()) break;
      }
      if (out_.failed()) break;
    }
    if (in_.out_of_memory()) return Outcome::OutOfMemory;
    if (!in_.source_failed()) {
      if (const Outcome outcome = WriteHeldValues(); outcome != Outcome::Complete) return outcome;
    }
    if (!out_.Flush()) return Outcome::OutputFailed;
    if (in_.source_failed()) return Outcome::SourceFailed;
    return Outcome::Complete;
  }

  /// The values written so far that lost digits.
  const DigitLoss& loss() const { return loss_; }

 private:
  // What the items of line 1 are written as. They are held until an item that is no number shows,
  // which makes every item of the line a name; the end of the line, or more held than the longest
  // item, settles them as numbers.
  enum class FirstLine { Held, Names, Numbers };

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
    const bool first_line_open = line_ == 1 && first_line_ != FirstLine::Numbers;
    if (!first_line_open && ConvertNumberRun()) return Outcome::Complete;
    const std::string_view item = TakeItem();
    if (in_.out_of_memory() || in_.source_failed()) return Outcome::Complete;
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
    if (first_line_ == FirstLine::Held) {
      if (IsFirstLineValue(item)) {
        if (held_.size() + item.size() <= longest_) {
          held_.append(item);
          held_ends_.push_back(held_.size());
          return Outcome::Complete;
        }
        // So much held is no names line; the line goes on as one of values.
        if (const Outcome outcome = WriteHeldValues(); outcome != Outcome::Complete) return outcome;
        return ConvertItem(item);
      }
      first_line_ = FirstLine::Names;
      std::size_t start = 0;
      for (const std::size_t end : held_ends_) {
        PutName(std::string_view(held_).substr(start, end - start));
        start = end;
      }
      ReleaseHeld();
    }
    if (item.size() > longest_) return NotANumber(item.substr(0, kShownStartOfLongItem));
    PutName(item);
    return Outcome::Complete;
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
    if (line_ != 1 || first_line_ != FirstLine::Held) return Outcome::Complete;
    first_line_ = FirstLine::Numbers;
    std::size_t start = 0;
    for (const std::size_t end : held_ends_) {
      const Outcome outcome = ConvertItem(std::string_view(held_).substr(start, end - start));
      if (outcome != Outcome::Complete) return outcome;
      start = end;
    }
    ReleaseHeld();
    return Outcome::Complete;
  }

  void ReleaseHeld() {
    std::string().swap(held_);
    std::vector<std::size_t>().swap(held_ends_);
  }

  // Counts a value that lost digits to its 18 characters.
  void NoteLostDigits() {
    if (loss_.values++ == 0) loss_.first_line = line_;
  }

  // The common case, taken where it stands: numbers of the common form that end inside the window,
  // one after the other, apart by blanks, tabs and commas, and on across a single line end to a
  // row that begins with a number, just as the main loop would take them. Anything else is left to
  // the main loop, TakeItem and ConvertItem; false when the next item is none of them.
  bool ConvertNumberRun() {
    if (longest_ < scan::kLongestQuickItem) return false;  // only under a tiny limit
    if (!scan::MayBeginNumber(in_.At(0))) return false;    // a name, a missing value: nothing to set up
    return scan_ == Scan::Wide ? RunOf<Scan::Wide>() : RunOf<Scan::Scalar>();
  }

  // A run of numbers from the next item on. When the last run went on to the end of the bytes read,
  // the rows further on are likely alike: they are cut into pieces at row starts, and the pieces
  // after the first are run on threads of their own while this one runs the first. Each piece is
  // taken as far as the one before it reached its end, so the output is what one run would write.
  template <Scan kScan>
  bool RunOf() {
    const char* const start = in_.Next();
    RunState run;
    run.at = start;
    run.limit = in_.End();
    run.line_start = at_line_start_;
    // The second piece begins where the first ends: known before the pieces run, whose states are
    // theirs until they are waited for.
    const std::size_t pieces = StartPieces<kScan>(start, run.limit, run.stop);
    RunEnd end = RunInto<kScan>(run);
    if (run.at == start && pieces == 1) return false;
    Count(run);
    for (std::size_t i = 1; i < pieces; ++i) pieces_[i - 1]->thread.Wait();
    for (std::size_t i = 1; i < pieces && end == RunEnd::Stop && !out_.failed(); ++i) {
      Piece& piece = *pieces_[i - 1];
      out_.Append(std::string_view(piece.buffer.get(), static_cast<std::size_t>(piece.state.out - piece.buffer.get())),
                  piece.state.item_count);
      Count(piece.state);
      run.at = piece.state.at;
      end = piece.end;
    }
    // Cut again only while runs go on to the end of the bytes read over at least what a cut takes:
    // where they stop at other items, the pieces would only stop at them too.
    runs_reach_end_ = end == RunEnd::Item && static_cast<std::size_t>(run.limit - run.at) < scan::kLongestQuickItem &&
                      static_cast<std::size_t>(run.at - start) >= row_threads_ * kLeastPiece;
    in_.AdvanceTo(run.at);
    return run.at != start;
  }

  // Runs into the output buffer, handing full buffers over, until the run ends otherwise.
  template <Scan kScan>
  RunEnd RunInto(RunState& run) {
    for (;;) {
      LineWriter::Cursor cursor = out_.Open();
      if (out_.failed()) return RunEnd::Item;
      run.out = cursor.at;
      run.last_value = cursor.end - LineWriter::kValueRoom;
      run.item_count = cursor.item_count;
      const RunEnd end = RunNumbers<kScan>(run);
      cursor.at = run.out;
      cursor.item_count = run.item_count;
      out_.Commit(cursor);
      if (end != RunEnd::Room) return end;
    }
  }

  // Takes the counts of a run that began on line line_ and took an item.
  void Count(const RunState& run) {
    if (run.lost > 0) {
      if (loss_.values == 0) loss_.first_line = line_ + run.first_lost;
      loss_.values += run.lost;
    }
    line_ += run.lines;
    if (run.lines > 0) continued_ = false;
    at_line_start_ = run.line_start;
  }

  // How long the threads of the pieces look for their next one before they sleep: only where the
  // machine has a core for each thread of the conversion (this one, the writer, the pieces' own).
  static int SpinFor(const Methods& methods) {
    const int threads = std::min(morvalix::ThreadsToUse(methods.row_threads), kMostRowThreads) + 1;
    return morvalix::ThreadsToUse(0) >= threads ? kSpinMicroseconds : 0;
  }

  // A piece of rows run on a thread of its own, into a buffer of its own.
  struct Piece final : morvalix::BackgroundThread::Task {
    explicit Piece(int spin) : thread(spin) {}
    void Run() override { end = wide ? RunNumbers<Scan::Wide>(state) : RunNumbers<Scan::Scalar>(state); }
    RunState state;
    RunEnd end = RunEnd::Item;
    bool wide = false;
    std::unique_ptr<char[]> buffer;
    // Last, so that it ends, and waits for its run, before the buffer goes.
    morvalix::BackgroundThread thread;
  };

  // Cuts the bytes from `start` to `limit` at row starts into as many pieces as there are threads,
  // and starts the run of each piece after the first; returns the number of pieces, and where the
  // first ends in `first_end` when there are more.
  template <Scan kScan>
  std::size_t StartPieces(const char* start, const char* limit, const char*& first_end) {
    const std::size_t wanted = row_threads_;
    if (wanted <= 1 || !runs_reach_end_ || static_cast<std::size_t>(limit - start) < wanted * kLeastPiece) return 1;
    if (pieces_.empty() && !MakePieces(wanted - 1)) return 1;
    const char* cuts[kMostRowThreads + 1] = {start};
    std::size_t count = 1;
    for (std::size_t i = 1; i < wanted; ++i) {
      const char* const from =
          std::max(start + static_cast<std::size_t>(limit - start) * i / wanted, cuts[count - 1] + 1);
      const char* const cut = RowStartFrom(from, limit);
      if (cut == nullptr) break;
      cuts[count++] = cut;
    }
    if (count > 1) first_end = cuts[1];
    for (std::size_t i = 1; i < count; ++i) {
      Piece& piece = *pieces_[i - 1];
      piece.state = RunState{};
      piece.state.at = cuts[i];
      piece.state.limit = limit;
      piece.state.stop = i + 1 < count ? cuts[i + 1] : nullptr;
      piece.state.out = piece.buffer.get();
      piece.state.last_value = piece.buffer.get() + piece_buffer_ - LineWriter::kValueRoom;
      piece.end = RunEnd::Item;
      piece.wide = kScan == Scan::Wide;
      piece.thread.Start(piece);
    }
    return count;
  }

  bool MakePieces(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      auto piece = std::make_unique<Piece>(spin_);
      piece->buffer.reset(new (std::nothrow) char[piece_buffer_]);
      if (!piece->buffer) {
        pieces_.clear();
        row_threads_ = 1;
        return false;
      }
      pieces_.push_back(std::move(piece));
    }
    return true;
  }

  // The first row start at or after `from` before `limit` that a run takes from the row before: behind
  // a line end, at a byte that may begin a number. Null when there is none.
  static const char* RowStartFrom(const char* from, const char* limit) {
    while (from < limit) {
      const void* const line_end = std::memchr(from, '\n', static_cast<std::size_t>(limit - from));
      if (line_end == nullptr) return nullptr;
      const char* const next = static_cast<const char*>(line_end) + 1;
      if (scan::MayBeginNumber(*next)) return next;  // the 0 at `limit` begins none
      from = next;
    }
    return nullptr;
  }

  Outcome ConvertItem(std::string_view item) {
    if (item.size() > longest_) return NotANumber(item.substr(0, kShownStartOfLongItem));
    const ItemParts parts = TakeItemApart(item);
    if (parts.exponent_too_large) return TooLarge(parts);
    if (!parts.whole) {
      if (line_ != 1 && item != kMissingValue) return NotANumber(item);
      PutName(item);
      return Outcome::Complete;
    }
    char value[kValueWidth];
    if (RewriteNumber(parts, value) == Rewrite::TooLarge) return TooLarge(parts);
    out_.PutValue(value);
    if (LosesDigits(parts)) NoteLostDigits();
    return Outcome::Complete;
  }

  // A blank, the item left-aligned in 17 columns (a longer item whole) and a blank.
  void PutName(std::string_view item) {
    const bool visible = names_ == NameDisplay::Visible;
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
    return out_.Flush() ? Outcome::EndOfData : Outcome::OutputFailed;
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
    if (!out_.Flush()) return Outcome::OutputFailed;
    std::string message(kLinePrefix);
    message.append(LineNumber()).append(kTooLargeText);
    const bool written = messages_.Write(message) && messages_.Write(parts.integer) && messages_.Write(".") &&
                         messages_.Write(parts.fraction) && messages_.Write("E") &&
                         messages_.Write(parts.exponent_text) && messages_.Write("\n");
    return written ? Outcome::ValueTooLarge : Outcome::MessageFailed;
  }

  Outcome NotANumber(std::string_view item) {
    if (!out_.Flush()) return Outcome::OutputFailed;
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
    return written ? Outcome::NotANumber : Outcome::MessageFailed;
  }

  std::size_t longest_;
  InputWindow in_;
  LineWriter out_;
  ByteSink& messages_;
  NameDisplay names_;
  Scan scan_;
  int spin_;                                    // how long the threads of the pieces spin
  std::size_t row_threads_;                     // threads that run the pieces of a window's rows, this one among them
  std::size_t piece_buffer_;                    // the size of each piece's output buffer
  bool runs_reach_end_ = false;                 // the last run went on to the end of the bytes read
  std::vector<std::unique_ptr<Piece>> pieces_;  // the pieces after the first, made at the first cut
  FirstLine first_line_ = FirstLine::Held;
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
                DigitLoss* loss, Methods methods) {
  Conversion conversion(source, output, messages, sizes, names, methods);
  const Outcome outcome = conversion.Run();
  if (loss != nullptr) *loss = conversion.loss();
  return outcome;
}

TextConversion ConvertText(std::string_view source, std::size_t chunk, BufferSizes sizes, NameDisplay names,
                           Methods methods) {
  TextConversion result;
  MemorySource input(source, chunk);
  StringSink output(result.output);
  StringSink messages(result.messages);
  result.outcome = Convert(input, output, messages, sizes, names, &result.loss, methods);
  return result;
}

}  // namespace zelmor
