// Arbitrary bytes as a data file (or as keys typed at the keyboard) for the names and observation
// readers, the row reader under them and the name and value checks. The first two bytes choose the
// way in: names from the file or a given number of variables, the keyboard instead of the file, the
// size of the file's reads, a read failure half-way and a file cut short.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dataio/data_set_reader.h"
#include "dataio/row_checks.h"
#include "dataio/row_reader.h"
#include "dataio/text_file_reader.h"
#include "model/workspace.h"

namespace {

using namespace morvalix;

// Discards what is written, keeps the column the reader's messages ask for, and types the given keys.
class NullConsole : public Console {
 public:
  NullConsole(const std::uint8_t* keys, std::size_t count) : keys_(keys), count_(count) {}
  void StartScreen(std::string_view) override {}
  void Write(std::string_view text) override {
    for (char c : text) column_ = c == '\n' ? 1 : column_ + 1;
  }
  void SetColours(int, int) override {}
  void ClearWindow() override { column_ = 1; }
  void GoToColumn(int column) override { column_ = column; }
  int Column() const override { return column_; }
  void SetCursorShape(CursorShape) override {}
  void Beep() override {}
  int ReadKey() override { return next_ < count_ ? keys_[next_++] : KeyEndOfInput; }
  void FlushKeyboard() override {}

 private:
  const std::uint8_t* keys_;
  std::size_t count_;
  std::size_t next_ = 0;
  int column_ = 1;
};

class NullClock : public Clock {
 public:
  ClockReading Now() override { return {}; }
};

// The bytes in memory, given at most `chunk` at a time; reads from `fail_at` on fail.
class MemoryFile : public InputFile {
 public:
  MemoryFile(const std::uint8_t* data, std::size_t size, std::size_t chunk, std::size_t fail_at)
      : data_(data), size_(size), chunk_(chunk), fail_at_(fail_at) {}
  long Read(char* buffer, std::size_t size) override {
    if (offset_ >= fail_at_) return -1;
    const std::size_t n = std::min({size, chunk_, size_ - offset_, fail_at_ - offset_});
    std::copy_n(data_ + offset_, n, buffer);
    offset_ += n;
    return static_cast<long>(n);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t chunk_;
  std::size_t fail_at_;
  std::size_t offset_ = 0;
};

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t way = data[0];
  const std::uint8_t reads = data[1];
  data += 2;
  size -= 2;

  // One Workspace for every run, as the program keeps one: leftovers of earlier data sets stay in it.
  static Workspace* const ws = new Workspace;
  const bool names_in_file = (way & 1) != 0;
  const bool keyboard = (way & 0x80) != 0;
  const std::size_t chunk = 1 + static_cast<std::size_t>(reads & 0x3f) * 41;
  const std::size_t fail_at = (reads & 0x40) != 0 ? size / 2 : size + 1;
  const std::int64_t expected_size = (reads & 0x80) != 0 ? static_cast<std::int64_t>(size) + 1 : -1;

  NullConsole console(data, keyboard ? size : 0);
  NullClock clock;
  Interaction io{console, clock, 0.0};
  MemoryFile file(data, size, chunk, fail_at);
  TextFileReader reader(file, expected_size);
  RowSource source{io, keyboard ? nullptr : &reader, "/data/fuzz.dat", *ws};

  if (names_in_file || keyboard) {
    if (ReadVariableNames(source) != ReadOutcome::Accepted) return 0;
  } else {
    ws->NumberOfVariables = 1 + ((way >> 1) & 0x3f) % MaxVariables;
    for (int v = 1; v <= ws->NumberOfVariables; ++v) ws->name(v) = "V" + std::to_string(v);
  }
  Check(ws->NumberOfVariables >= 1 && ws->NumberOfVariables <= MaxVariables);
  for (int v = 1; v <= ws->NumberOfVariables; ++v) Check(!ws->name(v).empty() && ws->name(v).size() <= NameLength);

  const ReadOutcome outcome = ReadObservations(source);
  Check(ws->NumberOfObservations >= 0 && ws->NumberOfObservations <= ObservationSlots);
  if (outcome != ReadOutcome::Accepted) return 0;
  Check(ws->NumberOfObservations <= MaxObservations);
  (void)CheckCompleteObservations(console, *ws);
  (void)CheckDuplicateNames(console, ws->names, ws->NumberOfVariables);
  (void)CheckReservedNames(console, ws->names, ws->NumberOfVariables);
  return 0;
}
