// The ways of doing a conversion give the same bytes: the wide scan and the scalar one, rows run on
// threads of their own or on one, the output written behind or as it goes, whatever the buffer
// sizes; the quick rewriting of one number reads alike both ways. Every byte of the output reaches
// the output sink before a message is written, and a sink that fails half-way is never a success.

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "converter.h"
#include "number_scan.h"
#include "number_text.h"

namespace zelmor {
namespace {

// Random number texts: most of the common form, some of it broken.
class Texts {
 public:
  explicit Texts(std::uint32_t seed) : random_(seed) {}

  std::size_t Below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

  std::string Digits(std::size_t most) {
    std::string digits;
    const std::size_t count = OneIn(8) ? Below(most + 1) : 1 + Below(std::min<std::size_t>(most, 7));
    for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + Below(10));
    return digits;
  }

  std::string Number() {
    std::string text;
    if (OneIn(4)) text += OneIn(4) ? '+' : '-';
    text += Digits(24);
    if (!OneIn(5)) text += '.' + Digits(24);
    if (OneIn(2)) {
      text += OneIn(3) ? 'e' : 'E';
      if (!OneIn(3)) text += OneIn(2) ? '-' : '+';
      text += OneIn(10) ? Digits(8) : std::to_string(Below(40));
    }
    if (OneIn(60)) text.insert(Below(text.size() + 1), 1, "x.E-+0\x01"[Below(7)]);  // broken
    return text;
  }

  // A number that converts: not broken, not too large.
  std::string Writable() {
    for (;;) {
      const std::string text = Number();
      const ItemParts parts = TakeItemApart(text);
      char value[kValueWidth];
      if (!text.empty() && parts.whole && !parts.exponent_too_large &&
          RewriteNumber(parts, value) == Rewrite::Written) {
        return text;
      }
    }
  }

 private:
  std::mt19937 random_;
};

// Random rows of numbers, with the rest of the format now and then: missing values, comments,
// continuation marks, CR LF, runs of gaps, empty rows, control characters at a row's end.
std::string RandomRows(std::uint32_t seed, std::size_t size, std::size_t oddity) {
  Texts texts(seed);
  std::string text = "A B C D E F\n";
  while (text.size() < size) {
    const std::size_t items = 1 + texts.Below(9);
    for (std::size_t i = 0; i < items; ++i) {
      if (i > 0) text += texts.OneIn(oddity) ? std::string("\t, ").substr(texts.Below(3), 1 + texts.Below(2)) : " ";
      if (texts.OneIn(oddity)) {
        text += texts.OneIn(2) ? "#" : "!note";
      } else {
        text += texts.OneIn(oddity * 50) ? texts.Number() : texts.Writable();
      }
    }
    if (texts.OneIn(oddity)) text += std::string(" &\x01").substr(texts.Below(3), 1);
    text += texts.OneIn(oddity) ? "\r\n" : "\n";
    if (texts.OneIn(oddity * 4)) text += "\n";
  }
  return text;
}

// Whether the quick rewriting takes `number`, so that runs of such numbers go on.
bool TakenQuickly(const std::string& number) {
  std::string buffer = number + " ";
  const std::size_t limit = buffer.size();
  buffer.append(kInPlacePadding, '\0');
  char value[kInPlaceRoom];
  const char* end = nullptr;
  return RewriteNumberInPlace(buffer.data(), buffer.data() + limit, &end, value);
}

// Rows of six numbers alone, as the benchmark's, all of them taken quickly, so that every window is
// cut into pieces.
std::string RegularRows(std::uint32_t seed, std::size_t size) {
  Texts texts(seed);
  std::string text = "V1 V2 V3 V4 V5 V6\n";
  while (text.size() < size) {
    for (int i = 0; i < 6; ++i) {
      std::string number = texts.Writable();
      while (!TakenQuickly(number)) number = texts.Writable();
      text += (i > 0 ? " " : "") + number;
    }
    text += "\n";
  }
  return text;
}

struct Document {
  std::string name;
  std::string text;
};

std::vector<Document> Documents() {
  const std::string regular = RegularRows(7, 400000);
  return {
      {"random rows", RandomRows(1, 300000, 40)},
      {"random rows, seldom odd", RandomRows(2, 300000, 4000)},
      {"regular rows", regular},
      {"a value that loses digits far on", regular + "1 2 0.12345678901234567\n" + regular.substr(18)},
      {"no number far on", regular + "1 2 X 4\n" + regular.substr(18)},
      {"a value too large far on", regular + "1 2 1E40 4\n" + regular.substr(18)},
      {"an END row far on", regular + "END\n1 2 x\n"},
      {"a long number far on, then rows", regular + "0." + std::string(200000, '0') + "1 " + regular.substr(18)},
      {"a long item far on", regular + "1 " + std::string(1100000, '7') + "\n"},
      {"CR LF, tabs and commas", RandomRows(3, 200000, 3)},
  };
}

void ExpectAlike(const TextConversion& got, const TextConversion& expected) {
  EXPECT_EQ(got.outcome, expected.outcome);
  EXPECT_EQ(got.messages, expected.messages);
  EXPECT_EQ(got.loss.values, expected.loss.values);
  EXPECT_EQ(got.loss.first_line, expected.loss.first_line);
  ASSERT_EQ(got.output.size(), expected.output.size());
  EXPECT_TRUE(got.output == expected.output);  // not printed: megabytes
}

// The one way that takes nothing of the others: byte by byte, on this thread, written as it goes.
const Methods kPlainest{Scan::Scalar, false, 1};

TEST(ConversionMethods, EveryWayGivesTheSameBytes) {
  struct Sizes {
    std::string name;
    BufferSizes sizes;
    std::size_t chunk;
  };
  const Sizes sizes[] = {
      {"the program's buffers", {}, std::size_t{1} << 20},
      {"a small window read in odd pieces", {std::size_t{96} << 10, 4096}, 4093},
      {"a small window through a small output buffer", {std::size_t{80} << 10, 1000}, std::size_t{1} << 20},
  };
  for (const Document& document : Documents()) {
    SCOPED_TRACE(document.name);
    const TextConversion expected =
        ConvertText(document.text, std::size_t{1} << 20, {}, NameDisplay::AsRead, kPlainest);
    for (const Sizes& size : sizes) {
      for (const Scan scan : {Scan::Scalar, Scan::Wide}) {
        for (const int threads : {1, kMostRowThreads}) {
          for (const bool behind : {false, true}) {
            SCOPED_TRACE(size.name + (scan == Scan::Wide ? ", wide" : ", scalar") + ", " + std::to_string(threads) +
                         " threads" + (behind ? ", written behind" : ""));
            ExpectAlike(
                ConvertText(document.text, size.chunk, size.sizes, NameDisplay::AsRead, {scan, behind, threads}),
                expected);
          }
        }
      }
    }
  }
}

// The quick rewriting of one number, at every offset from a 16-byte boundary and before any byte.
TEST(ConversionMethods, TheWideAndTheScalarScanReadEveryItemAlike) {
  if (!scan::kWideBuilt) GTEST_SKIP() << "built without the wide scan";
  Texts texts(11);
  const std::string ends[] = {" ", "\t", "\n", "\r\n", "\r", "\rx",  ",", "!",
                              "&", "*",  "\\", "#",    "x",  "\x01", ".", "-"};
  std::size_t taken = 0;
  for (int i = 0; i < 200000; ++i) {
    const std::string item = texts.OneIn(50) ? texts.Digits(60) : texts.Number();
    const std::string& end = ends[texts.Below(std::size(ends))];
    const std::size_t offset = texts.Below(48);
    std::string buffer(offset, 'q');
    buffer += item;
    // The buffer ends behind the end mark, or at once behind the item, where its 0 stands.
    const bool cut = texts.OneIn(8);
    if (!cut) buffer += end;
    const std::size_t limit = buffer.size();
    buffer.append(kInPlacePadding, '\0');
    SCOPED_TRACE("'" + item + "' then '" + (cut ? std::string("the end") : end) + "' at " + std::to_string(offset));
    char wide[kInPlaceRoom];
    char scalar[kInPlaceRoom];
    const char* wide_end = nullptr;
    const char* scalar_end = nullptr;
    bool wide_lost = false;
    bool scalar_lost = false;
    const char* const begin = buffer.data() + offset;
    const bool by_wide = RewriteNumberInPlace(begin, buffer.data() + limit, &wide_end, wide, &wide_lost, Scan::Wide);
    const bool by_scalar =
        RewriteNumberInPlace(begin, buffer.data() + limit, &scalar_end, scalar, &scalar_lost, Scan::Scalar);
    ASSERT_EQ(by_wide, by_scalar);
    if (!by_wide) continue;
    ++taken;
    ASSERT_EQ(wide_end, scalar_end);
    ASSERT_EQ(std::string(wide, kValueWidth), std::string(scalar, kValueWidth));
    ASSERT_EQ(wide_lost, scalar_lost);
  }
  EXPECT_GT(taken, 50000u);  // a third of the items are numbers that end as items end
}

// Both sinks write into one log, as standard output and standard error do with 2>&1.
class Log {
 public:
  void Add(std::string_view bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    text_.append(bytes);
  }
  std::string text() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 private:
  std::mutex mutex_;
  std::string text_;
};

class LogSink final : public ByteSink {
 public:
  explicit LogSink(Log& log) : log_(log) {}
  bool Write(std::string_view bytes) override {
    log_.Add(bytes);
    return true;
  }

 private:
  Log& log_;
};

class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  ReadResult Read(char* into, std::size_t capacity) override {
    const std::size_t count = text_.copy(into, capacity);
    text_.remove_prefix(count);
    return {count, false};
  }

 private:
  std::string_view text_;
};

TEST(ConversionMethods, AMessageComesAfterAllTheDataBeforeIt) {
  const std::string rows = RegularRows(5, 600000);
  const Document documents[] = {
      {"no number", rows + "1 x\n"},
      {"a value too large", rows + "1 1E99\n"},
      {"a value too large on the first line", "1E99\n" + rows},
      {"an END row", rows + "END\n1 x\n"},
  };
  for (const Document& document : documents) {
    for (const std::size_t output : {std::size_t{4096}, std::size_t{256} << 10}) {
      SCOPED_TRACE(document.name + ", output buffer " + std::to_string(output));
      const TextConversion expected =
          ConvertText(document.text, std::size_t{1} << 20, {}, NameDisplay::AsRead, kPlainest);
      Log log;
      TextSource source(document.text);
      LogSink data(log);
      LogSink messages(log);
      const Outcome outcome = Convert(source, data, messages, {std::size_t{96} << 10, output}, NameDisplay::AsRead,
                                      nullptr, {Scan::Wide, true, kMostRowThreads});
      EXPECT_EQ(outcome, expected.outcome);
      EXPECT_TRUE(log.text() == expected.output + expected.messages);
    }
  }
}

// Takes `room` bytes, then refuses; counts what it was offered after that.
class FillingSink final : public ByteSink {
 public:
  explicit FillingSink(std::size_t room) : room_(room) {}
  bool Write(std::string_view bytes) override {
    if (refused_) {
      ++offered_after_;
      return false;
    }
    const std::size_t taken = std::min(bytes.size(), room_ - text.size());
    text.append(bytes.substr(0, taken));
    refused_ = taken < bytes.size();
    return !refused_;
  }
  std::string text;
  std::size_t offered_after() const { return offered_after_; }

 private:
  std::size_t room_;
  bool refused_ = false;
  std::size_t offered_after_ = 0;
};

TEST(ConversionMethods, AnOutputThatFillsHalfWayIsAFailure) {
  const std::string rows = RegularRows(9, 800000);
  const TextConversion expected = ConvertText(rows, std::size_t{1} << 20, {}, NameDisplay::AsRead, kPlainest);
  ASSERT_GT(expected.output.size(), std::size_t{1} << 20);
  for (const std::size_t room : {std::size_t{0}, std::size_t{5000}, std::size_t{700000}, expected.output.size() - 1}) {
    for (const bool behind : {false, true}) {
      SCOPED_TRACE(std::to_string(room) + " bytes of room" + (behind ? ", written behind" : ""));
      TextSource source(rows);
      FillingSink output(room);
      Log log;
      LogSink messages(log);
      EXPECT_EQ(
          Convert(source, output, messages, {}, NameDisplay::AsRead, nullptr, {Scan::Wide, behind, kMostRowThreads}),
          Outcome::OutputFailed);
      EXPECT_TRUE(output.text == expected.output.substr(0, room));
      EXPECT_EQ(output.offered_after(), 0u);  // nothing is written once a write has failed
      EXPECT_EQ(log.text(), "");
    }
  }
}

}  // namespace
}  // namespace zelmor
