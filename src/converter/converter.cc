#include "converter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "number_text.h"

namespace zelmor {
namespace {

constexpr char kEndOfText = 26;  // Ctrl+Z ends the source as it ends a data file
constexpr int kItemsPerLine = 4;
constexpr std::size_t kNameWidth = 17;
constexpr std::size_t kSmallestOutput = 2 + kInPlaceRoom;

constexpr std::string_view kLinePrefix = "\n* Line ";
constexpr std::string_view kTooLargeText = " Value too large:";
constexpr std::string_view kNotANumberText = " Not a number   :'";

// The bytes that may end an item: blank, tab, line end (a CR only when an LF follows it).
struct StopTable {
  bool stop[256] = {};
  constexpr StopTable() {
    stop[static_cast<unsigned char>(' ')] = true;
    stop[static_cast<unsigned char>('\t')] = true;
    stop[static_cast<unsigned char>('\n')] = true;
    stop[static_cast<unsigned char>('\r')] = true;
  }
};
constexpr StopTable kStops;

bool IsStop(char c) { return kStops.stop[static_cast<unsigned char>(c)]; }

std::unique_ptr<char[]> Allocate(std::size_t size) {
  return std::unique_ptr<char[]>(new (std::nothrow) char[size]);
}

// The input buffer carries kInPlacePadding bytes behind its capacity, all initialised, so
// that the in-place rewriting may read past the end of the data.
std::unique_ptr<char[]> AllocateInput(std::size_t capacity) {
  std::unique_ptr<char[]> buffer = Allocate(capacity + kInPlacePadding);
  if (buffer) std::memset(buffer.get(), 0, capacity + kInPlacePadding);
  return buffer;
}

// One run over one source. The input buffer always holds the current item whole, growing
// only when an item is longer than the buffer; everything else streams through.
class Conversion {
 public:
  Conversion(ByteSource& source, ByteSink& output, ByteSink& messages, BufferSizes sizes)
      : source_(source),
        output_(output),
        messages_(messages),
        in_capacity_(std::max<std::size_t>(sizes.input, 1)),
        out_capacity_(std::max(sizes.output, kSmallestOutput)),
        in_(AllocateInput(in_capacity_)),
        out_(Allocate(out_capacity_)) {}

  Outcome Run() {
    if (!in_ || !out_) return Outcome::kOutOfMemory;
    while (Ensure(1)) {
      if (in_[pos_] == '!') {  // a comment in the first column keeps the line number
        DropLine();
        PutLineEnd();
        continue;
      }
      while (Ensure(1) && (in_[pos_] == ' ' || in_[pos_] == '\t')) ++pos_;
      if (!Ensure(1)) break;
      const char c = in_[pos_];
      if (c == '!') {
        DropLine();
        ++line_;
        PutLineEnd();
      } else if (AtLineEnd()) {
        do {
          pos_ += in_[pos_] == '\r' ? 2 : 1;
        } while (AtLineEnd());
        ++line_;
        PutLineEnd();
      } else if (c == '*' || c == '&' || c == '\\') {
        DropLine();  // the next line's items continue the current output line
      } else {
        const Outcome outcome = ConvertNextItem();
        if (outcome != Outcome::kComplete) return outcome;
        if (out_of_memory_ || source_failed_) break;
      }
      if (output_failed_) break;
    }
    if (out_of_memory_) return Outcome::kOutOfMemory;
    if (!Flush()) return Outcome::kOutputFailed;
    if (source_failed_) return Outcome::kSourceFailed;
    return Outcome::kComplete;
  }

 private:
  // Makes at least `n` unread bytes available; false when the source ends before that.
  bool Ensure(std::size_t n) { return end_ - pos_ >= n || Refill(n); }

  bool Refill(std::size_t n) {
    while (end_ - pos_ < n) {
      if (source_ended_) return false;
      if (pos_ > 0) {
        std::memmove(in_.get(), in_.get() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
        in_[end_] = 0;
      }
      if (end_ == in_capacity_ && !Grow(n)) return false;
      const ReadResult got = source_.Read(in_.get() + end_, in_capacity_ - end_);
      if (got.failed) {
        source_failed_ = true;
        source_ended_ = true;
        return false;
      }
      std::size_t count = std::min(got.count, in_capacity_ - end_);
      if (count == 0) {
        source_ended_ = true;
        continue;
      }
      if (const void* mark = std::memchr(in_.get() + end_, kEndOfText, count)) {
        count = static_cast<std::size_t>(static_cast<const char*>(mark) - (in_.get() + end_));
        source_ended_ = true;
      }
      end_ += count;
      in_[end_] = 0;  // stops the in-place scans at the end of the data
    }
    return true;
  }

  bool Grow(std::size_t n) {
    const std::size_t capacity = std::max(in_capacity_ * 2, n);
    std::unique_ptr<char[]> larger = AllocateInput(capacity);
    if (!larger) {
      out_of_memory_ = true;
      source_ended_ = true;
      return false;
    }
    std::memcpy(larger.get(), in_.get(), end_);
    in_ = std::move(larger);
    in_capacity_ = capacity;
    return true;
  }

  // Whether a line end (LF, or CR LF) is next.
  bool AtLineEnd() {
    if (!Ensure(1)) return false;
    if (in_[pos_] == '\n') return true;
    return in_[pos_] == '\r' && Ensure(2) && in_[pos_ + 1] == '\n';
  }

  // Drops everything up to and including the next LF, however long the line is.
  void DropLine() {
    while (Ensure(1)) {
      const char* start = in_.get() + pos_;
      if (const void* lf = std::memchr(start, '\n', end_ - pos_)) {
        pos_ += static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1;
        return;
      }
      pos_ = end_;
    }
  }

  // Takes the item that starts at the current position; it stays valid until the next read.
  std::string_view TakeItem() {
    std::size_t length = 0;
    for (;;) {
      const char* p = in_.get() + pos_ + length;
      const char* const end = in_.get() + end_;
      while (p < end && !IsStop(*p)) ++p;
      length = static_cast<std::size_t>(p - (in_.get() + pos_));
      if (p < end) {
        if (*p != '\r') break;
        if (!Ensure(length + 2)) {  // a CR that ends the source belongs to the item
          ++length;
          break;
        }
        if (in_[pos_ + length + 1] == '\n') break;
        ++length;  // a CR without an LF is an ordinary character
        continue;
      }
      if (!Ensure(length + 1)) break;
    }
    const std::string_view item(in_.get() + pos_, length);
    pos_ += length;
    return item;
  }

  Outcome ConvertNextItem() {
    if (ConvertNumberInPlace()) return Outcome::kComplete;
    const std::string_view item = TakeItem();
    if (out_of_memory_ || source_failed_) return Outcome::kComplete;
    return ConvertItem(item);
  }

  // The common case, taken where it stands: a number of the common form that ends inside
  // the buffer, and the like numbers behind it that are each one blank apart (just as the
  // main loop would take them). Anything else is left for TakeItem and ConvertItem.
  bool ConvertNumberInPlace() {
    const char* const limit = in_.get() + end_;
    const char* next = in_.get() + pos_;
    if (!PlaceNumber(next, limit, next)) return false;
    while (*next == ' ' && PlaceNumber(next + 1, limit, next)) {
    }
    pos_ = static_cast<std::size_t>(next - in_.get());
    return true;
  }

  // Writes the value of the number at `at` straight into the output buffer, with the
  // continuation rule; `next` receives the end of the number.
  bool PlaceNumber(const char* at, const char* limit, const char*& next) {
    Reserve(2 + kInPlaceRoom);
    const bool continued = item_count_ > kItemsPerLine;
    char* const value = out_.get() + out_length_ + (continued ? 2 : 0);
    if (!RewriteNumberInPlace(at, limit, &next, value)) return false;
    if (continued) EndContinuedLine();
    value[kValueWidth] = ' ';
    out_length_ += kValueWidth + 1;
    ++item_count_;
    return true;
  }

  Outcome ConvertItem(std::string_view item) {
    const ItemParts parts = TakeItemApart(item);
    if (parts.exponent_too_large) return TooLarge(parts);
    if (!parts.whole) {
      if (line_ != 1) return NotANumber(item);
      StartItem();
      Put(" ");
      Put(item);
      if (item.size() < kNameWidth) PutBlanks(kNameWidth - item.size());
      Put(" ");
      return Outcome::kComplete;
    }
    char value[kValueWidth];
    if (RewriteNumber(parts, value) == Rewrite::kTooLarge) return TooLarge(parts);
    PutValue(value);
    return Outcome::kComplete;
  }

  void PutValue(const char (&value)[kValueWidth]) {
    StartItem();
    Reserve(kValueWidth + 1);
    std::memcpy(out_.get() + out_length_, value, kValueWidth);
    out_[out_length_ + kValueWidth] = ' ';
    out_length_ += kValueWidth + 1;
  }

  // The continuation rule: a fifth item on an output line first ends the line with "&".
  void StartItem() {
    if (item_count_ > kItemsPerLine) {
      Reserve(2);
      EndContinuedLine();
    }
    ++item_count_;
  }

  // Writes "&" and a line end into reserved room.
  void EndContinuedLine() {
    out_[out_length_++] = '&';
    out_[out_length_++] = '\n';
    item_count_ = 1;
  }

  void PutLineEnd() {
    Reserve(1);
    out_[out_length_++] = '\n';
    item_count_ = 1;
  }

  void Reserve(std::size_t n) {
    if (out_capacity_ - out_length_ < n) Flush();
  }

  void Put(std::string_view bytes) {
    if (out_capacity_ - out_length_ < bytes.size()) {
      Flush();
      if (bytes.size() > out_capacity_) {  // only a long name
        if (!output_failed_ && !output_.Write(bytes)) output_failed_ = true;
        return;
      }
    }
    bytes.copy(out_.get() + out_length_, bytes.size());
    out_length_ += bytes.size();
  }

  void PutBlanks(std::size_t n) {
    Reserve(n);
    std::memset(out_.get() + out_length_, ' ', n);
    out_length_ += n;
  }

  // Delivers the buffered output; after a failure nothing more is delivered.
  bool Flush() {
    if (out_length_ > 0 && !output_failed_ &&
        !output_.Write(std::string_view(out_.get(), out_length_))) {
      output_failed_ = true;
    }
    out_length_ = 0;
    return !output_failed_;
  }

  // Writes the line number zero-filled to at least three digits.
  bool WriteLineNumber() {
    char text[24];
    std::size_t start = sizeof text;
    std::uint64_t number = line_;
    do {
      text[--start] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number > 0);
    while (sizeof text - start < 3) text[--start] = '0';
    return messages_.Write(std::string_view(text + start, sizeof text - start));
  }

  Outcome TooLarge(const ItemParts& parts) {
    if (!Flush()) return Outcome::kOutputFailed;
    const bool written = messages_.Write(kLinePrefix) && WriteLineNumber() &&
                         messages_.Write(kTooLargeText) && messages_.Write(parts.integer) &&
                         messages_.Write(".") && messages_.Write(parts.fraction) &&
                         messages_.Write("E") && messages_.Write(parts.exponent_text) &&
                         messages_.Write("\n");
    return written ? Outcome::kValueTooLarge : Outcome::kMessageFailed;
  }

  Outcome NotANumber(std::string_view item) {
    if (!Flush()) return Outcome::kOutputFailed;
    const bool written = messages_.Write(kLinePrefix) && WriteLineNumber() &&
                         messages_.Write(kNotANumberText) && messages_.Write(item) &&
                         messages_.Write("'\n");
    return written ? Outcome::kNotANumber : Outcome::kMessageFailed;
  }

  ByteSource& source_;
  ByteSink& output_;
  ByteSink& messages_;
  std::size_t in_capacity_;
  std::size_t out_capacity_;
  std::unique_ptr<char[]> in_;
  std::unique_ptr<char[]> out_;
  std::size_t pos_ = 0;  // next unread byte of in_
  std::size_t end_ = 0;  // end of the bytes read into in_
  std::size_t out_length_ = 0;
  bool source_ended_ = false;
  bool source_failed_ = false;
  bool out_of_memory_ = false;
  bool output_failed_ = false;
  // The line number is kept wide: a 16-bit counter would wrap back to 1 in a long file and
  // take the words of a later line for names.
  std::uint64_t line_ = 1;
  int item_count_ = 1;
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

Outcome Convert(ByteSource& source, ByteSink& output, ByteSink& messages, BufferSizes sizes) {
  Conversion conversion(source, output, messages, sizes);
  return conversion.Run();
}

TextConversion ConvertText(std::string_view source, std::size_t chunk, BufferSizes sizes) {
  TextConversion result;
  MemorySource input(source, chunk);
  StringSink output(result.output);
  StringSink messages(result.messages);
  result.outcome = Convert(input, output, messages, sizes);
  return result;
}

}  // namespace zelmor
