#pragma once
// Fakes for the platform seams. Each records what was done to it and returns scripted results.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/directory_lister.h"
#include "platform/file_system.h"
#include "platform/memory_gauge.h"

namespace morvalix::testing {

/// Turns typing into key codes: plain characters as themselves, "\n" as Enter, and named keys in
/// angle brackets: <Enter> <Tab> <Esc> <BS> <CtrlC> <Home> <End> <Up> <Down> <Left> <Right>
/// <Ins> <Del> <PgUp> <PgDn> <F1>, and <Lt> for the character "<" itself; extended keys become 0
/// followed by their scan code. Any other "<" is a mistake in the script: it is reported on
/// standard error and ends the test program, since typing it literally would hide the typo.
inline std::vector<int> Keys(std::string_view typing) {
  static const std::map<std::string, std::vector<int>, std::less<>> named = {
      {"Enter", {key::Enter}},
      {"Tab", {key::Tab}},
      {"Esc", {key::Esc}},
      {"BS", {key::BackSpace}},
      {"CtrlC", {key::CtrlC}},
      {"Home", {0, key::Home}},
      {"End", {0, key::End}},
      {"Up", {0, key::Up}},
      {"Down", {0, key::Down}},
      {"Left", {0, key::Left}},
      {"Right", {0, key::Right}},
      {"Ins", {0, key::Insert}},
      {"Del", {0, key::Delete}},
      {"PgUp", {0, key::PgUp}},
      {"PgDn", {0, key::PgDn}},
      {"F1", {0, key::F1}},
      {"Lt", {'<'}},
  };
  std::vector<int> codes;
  for (std::size_t i = 0; i < typing.size(); ++i) {
    const char c = typing[i];
    if (c != '<') {
      codes.push_back(c == '\n' ? key::Enter : static_cast<unsigned char>(c));
      continue;
    }
    const std::size_t close = typing.find('>', i);
    const std::string_view name = close == std::string_view::npos ? typing.substr(i) : typing.substr(i, close - i + 1);
    const auto found = close == std::string_view::npos ? named.end() : named.find(name.substr(1, name.size() - 2));
    if (found == named.end()) {
      // Not a gtest failure: the fuzz targets and benchmarks use these fakes without gtest.
      std::fprintf(stderr, "Keys: no key is named %.*s in \"%.*s\" (type <Lt> for \"<\")\n",
                   static_cast<int>(name.size()), name.data(), static_cast<int>(typing.size()), typing.data());
      std::abort();
    }
    codes.insert(codes.end(), found->second.begin(), found->second.end());
    i = close;
  }
  return codes;
}

/// Keys as Keys() gives them, but with the text taken as UTF-8: each character beyond ASCII
/// becomes its Unicode value, the key code that typing it gives where the program's text is UTF-8.
inline std::vector<int> Utf8Keys(std::string_view typing) {
  std::vector<int> codes;
  for (std::size_t i = 0; i < typing.size();) {
    const auto lead = static_cast<unsigned char>(typing[i]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1) {
      // An ASCII character, or a key named in angle brackets.
      const std::size_t close = typing[i] == '<' ? typing.find('>', i) : i;
      const std::size_t end = close == std::string_view::npos ? typing.size() : close + 1;
      for (const int code : Keys(typing.substr(i, end - i))) codes.push_back(code);
      i = end;
      continue;
    }
    int character = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < typing.size(); ++k)
      character = (character << 6) | (static_cast<unsigned char>(typing[i + k]) & 0x3F);
    codes.push_back(character);
    i += length;
  }
  return codes;
}

/// A console that takes scripted keys and keeps the screen as rows of text.
class FakeConsole : public Console {
 public:
  FakeConsole() : rows_(1) {}
  explicit FakeConsole(std::string_view typing) : FakeConsole() { Type(typing); }

  /// Adds keys to the end of the script.
  void Type(std::string_view typing) {
    for (int code : Keys(typing)) keys_.push_back(code);
  }
  /// Adds keys to the end of the script, the characters beyond ASCII as their Unicode values.
  void TypeUtf8(std::string_view typing) {
    for (int code : Utf8Keys(typing)) keys_.push_back(code);
  }
  /// Adds each byte to the end of the script as the key code it is, 0 the start of an extended key.
  void TypeCodes(std::string_view bytes) {
    for (char c : bytes) keys_.push_back(static_cast<unsigned char>(c));
  }

  void SetTextEncoding(TextEncoding encoding) override { text_encoding = encoding; }
  void StartScreen(std::string_view banner) override { banner_ = std::string(banner); }
  void Write(std::string_view text) override { Put(text, true); }
  /// Keeps every byte on the row, "\n" too: a row of Rows() may hold a "\n" shown as its glyph.
  void WriteGlyphs(std::string_view text) override { Put(text, false); }
  void SetColours(int fg, int bg) override {
    foreground = fg;
    background = bg;
  }
  int WindowRows() const override { return WindowRowsOfScreen(screen_rows); }
  void ClearWindow() override {
    ++clears;
    if (!rows_.back().empty()) rows_.emplace_back();
    rows_.back() = "<clear>";
    rows_.emplace_back();
    column_ = 1;
  }
  void GoToColumn(int column) override { column_ = column; }
  int Column() const override { return column_; }
  void SetCursorShape(CursorShape shape) override {
    cursor = shape;
    shapes.push_back(shape);
  }
  void Beep() override {
    ++beeps;
    beep_rows.push_back(static_cast<int>(rows_.size()) - 1);
  }
  int ReadKey() override {
    ++keys_read;
    read_columns.push_back(column_);
    if (keys_.empty()) return KeyEndOfInput;
    const int code = keys_.front();
    keys_.pop_front();
    if (code == key::Enter) ++lines_read;
    return code;
  }
  void FlushKeyboard() override { ++flushes; }
  bool KeysFromScript() const override { return keys_from_script; }
  int LinesRead() const override { return lines_read; }
  bool TakeInterrupt() override {
    ++interrupt_looks;
    if (interrupts == 0) return false;
    --interrupts;
    return true;
  }

  /// The rows written so far, trailing blanks removed, each ended by "\n" but the last.
  std::string Text() const {
    std::string text;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      std::string row = rows_[i];
      row.erase(row.find_last_not_of(' ') + 1);
      text += row;
      if (i + 1 < rows_.size()) text += '\n';
    }
    return text;
  }
  /// The rows written so far, trailing blanks removed.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (std::string row : rows_) {
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(row);
    }
    return rows;
  }
  /// The current row, trailing blanks removed.
  std::string CurrentRow() const {
    std::string row = rows_.back();
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  }
  /// The text written in the given foreground colour, concatenated.
  std::string TextInColour(int fg) const {
    std::string text;
    for (const auto& w : writes)
      if (w.foreground == fg) text += w.text;
    return text;
  }
  /// Keys left unread.
  std::size_t KeysLeft() const { return keys_.size(); }

  struct Written {
    int foreground;
    int background;
    std::string text;
    bool glyphs;  // written by WriteGlyphs: no byte of it ended a row
  };
  TextEncoding text_encoding = TextEncoding::Cp437;  // as SetTextEncoding set it
  bool keep_screen = true;  // false: only the cursor column is kept, for runs that write a great deal
  int screen_rows = 25;     // the height of the screen, which WindowRows follows
  std::vector<Written> writes;
  std::string banner_;
  int foreground = 7;
  int background = 0;
  CursorShape cursor = CursorShape::Default;
  std::vector<CursorShape> shapes;
  int beeps = 0;
  std::vector<int> beep_rows;  // the row (from 0) on which each beep sounded
  int clears = 0;
  int flushes = 0;
  int keys_read = 0;
  int lines_read = 0;             // Enter keys read
  std::vector<int> read_columns;  // the cursor column at each key read
  bool keys_from_script = false;  // what KeysFromScript says
  int interrupts = 0;             // Ctrl+C presses that TakeInterrupt finds, one a look
  int interrupt_looks = 0;        // calls of TakeInterrupt

 private:
  // Writes `text` on the rows, "\n" ending a row when `line_ends`.
  void Put(std::string_view text, bool line_ends) {
    if (!keep_screen) {
      for (char c : text) column_ = line_ends && c == '\n' ? 1 : column_ + 1;
      return;
    }
    writes.push_back({foreground, background, std::string(text), !line_ends});
    for (char c : text) {
      if (line_ends && c == '\n') {
        rows_.emplace_back();
        column_ = 1;
        continue;
      }
      std::string& row = rows_.back();
      const auto at = static_cast<std::size_t>(column_ - 1);
      if (row.size() < at + 1) row.resize(at + 1, ' ');
      row[at] = c;
      ++column_;
    }
  }

  std::deque<int> keys_;
  std::vector<std::string> rows_;
  int column_ = 1;
};

/// A clock that gives the scripted readings in turn and then repeats the last one.
class FakeClock : public Clock {
 public:
  FakeClock() : readings_{ClockReading{}} {}
  explicit FakeClock(std::vector<ClockReading> readings) : readings_(std::move(readings)) {}
  ClockReading Now() override {
    const ClockReading r = readings_[std::min(next_, readings_.size() - 1)];
    ++next_;
    return r;
  }

 private:
  std::vector<ClockReading> readings_;
  std::size_t next_ = 0;
};

/// Files held in memory.
class FakeFileSystem : public FileSystem {
 public:
  struct File {
    std::string content;
    long fail_read_at = -1;            // a read that reaches this offset fails
    bool abandon_failed_read = false;  // that read ends as abandoned (a wait given up) instead
    long largest_read = -1;            // a read gives at most this many bytes
    long fail_write_at = -1;           // a write that goes beyond this size fails
    bool fail_close = false;
    bool device = false;  // written directly, not replaced
    std::uint64_t inode = 0;
    bool readable = true;                        // what Probe says, and whether OpenInput opens it
    bool writable = true;                        // what Probe says, and whether OpenOutput opens it
    bool fifo = false;                           // Probe and OpenInput tell a FIFO (written directly, like a device)
    bool no_reader = false;                      // a FIFO that OpenOutput refuses with NoReader
    bool written_in_place = false;               // what Probe says: a save writes it in place
    int waits = 0;                               // OpenInput, and the first write, ask the hook this often before the
                                                 // file is ready (a FIFO waiting for its writer or reader); a hook
                                                 // that gives up makes them end as abandoned
    std::optional<OutputStatus> failure_status;  // what Status says after a failed write or close
  };

  /// Adds (or replaces) a file.
  File& Add(const std::string& path, std::string content = "") {
    File& f = files[path];
    f.content = std::move(content);
    if (f.inode == 0) f.inode = ++next_inode_;
    return f;
  }
  /// Makes `alias` another name of the file `path` (same inode).
  void Link(const std::string& alias, const std::string& path) { aliases[alias] = path; }

  InputOpening OpenInput(const std::string& path, WaitHook* hook) override {
    ++opens_for_reading;
    opened_inputs.push_back(path);
    InputOpening opening;
    if (directories.count(path) != 0) {
      opening.failure = OpenFailure::IsDirectory;
      return opening;
    }
    if (dangling_links.count(path) != 0) {
      opening.failure = OpenFailure::DanglingLink;
      return opening;
    }
    File* f = Find(path);
    if (f == nullptr || !f->readable) {
      opening.failure = f == nullptr ? OpenFailure::Missing : OpenFailure::AccessDenied;
      return opening;
    }
    if (!Wait(f->waits, hook)) {
      opening.failure = OpenFailure::Abandoned;
      return opening;
    }
    opening.facts.is_regular = !f->device && !f->fifo;
    opening.facts.is_fifo = f->fifo;
    opening.facts.is_device = f->device && !f->fifo;
    opening.facts.size = opening.facts.is_regular ? static_cast<std::int64_t>(f->content.size()) : -1;
    opening.facts.inode = f->inode;
    opening.file = std::make_unique<Reader>(*f);
    return opening;
  }
  OutputOpening OpenOutput(const std::string& path, WaitHook* hook) override {
    outputs_opened.push_back({path, hook});
    created.push_back(path);
    OutputOpening opening;
    const auto refusal = output_refusals.find(path);
    const auto copy_refusal = copy_refusals.find(path);
    File* existing = Find(path);
    if (refusal != output_refusals.end()) {
      opening.failure = refusal->second;
    } else if (copy_refusal != copy_refusals.end()) {
      opening.failure = OpenFailure::CopyNotKept;
      opening.copy = copy_refusal->second;
    } else if (directories.count(path) != 0) {
      opening.failure = OpenFailure::IsDirectory;
    } else if (dangling_links.count(path) != 0) {
      opening.failure = OpenFailure::DanglingLink;
    } else if (existing != nullptr && !existing->writable) {
      opening.failure = OpenFailure::AccessDenied;
    } else if (existing != nullptr && existing->no_reader) {
      opening.failure = OpenFailure::NoReader;
    } else if (refuse_create.count(path) != 0) {
      opening.failure = OpenFailure::AccessDenied;
    }
    if (opening.failure != OpenFailure::None) return opening;
    const auto new_fail = fail_new_write_at.find(path);
    const long fail_at = existing                              ? existing->fail_write_at
                         : new_fail != fail_new_write_at.end() ? new_fail->second
                                                               : default_fail_write_at;
    auto writer = std::make_unique<Writer>(*this, Resolve(path), fail_at, existing ? existing->fail_close : false);
    if (existing != nullptr) {
      writer->direct_ = existing->device || existing->fifo;
      writer->failure_status_ = existing->failure_status;
      writer->waits_ = existing->waits;
    }
    writer->hook_ = hook;
    opening.file = std::move(writer);
    return opening;
  }
  OutputOpening OpenProgramOutput(const std::string& path) override {
    programs.push_back(path);
    return OpenOutput(path, nullptr);
  }
  PathProbe Probe(const std::string& path) override {
    probed.push_back(path);
    PathProbe probe;
    if (directories.count(path) != 0 || HoldsSomething(path)) {
      probe.kind = PathKind::Directory;
      probe.readable = true;
      probe.writable = read_only_directories.count(path) == 0;
      return probe;
    }
    if (dangling_links.count(path) != 0) {
      probe.kind = PathKind::DanglingLink;
      probe.is_link = true;
      return probe;
    }
    File* f = Find(path);
    if (f == nullptr) return probe;
    probe.kind = f->fifo ? PathKind::Fifo : f->device ? PathKind::CharacterDevice : PathKind::Regular;
    probe.is_link = aliases.count(path) != 0;
    probe.readable = f->readable;
    probe.writable = f->writable;
    probe.inode = f->inode;
    probe.links = 1;
    probe.written_in_place = f->written_in_place;
    probe.size = static_cast<std::int64_t>(f->content.size());
    return probe;
  }
  std::optional<PathInfo> Examine(const std::string& path) override {
    if (directories.count(path) != 0) {
      PathInfo info;
      info.is_directory = true;
      return info;
    }
    File* f = Find(path);
    if (f == nullptr) return std::nullopt;
    PathInfo info;
    info.is_regular = !f->device;
    info.inode = f->inode;
    info.size = static_cast<std::int64_t>(f->content.size());
    return info;
  }
  std::string CurrentDirectory() override { return current_directory; }
  std::string HomeDirectory() override { return home_directory; }
  bool WriteToDeviceWithin(const std::string& path, std::string_view bytes, int timeout_ms) override {
    device_writes.push_back({path, std::string(bytes), timeout_ms});
    return ready_devices.count(path) != 0;
  }

  std::map<std::string, File> files;
  std::map<std::string, std::string> aliases;
  // Folders; those on the way to the current directory, the home folder and anything held here
  // exist too, for Probe.
  std::set<std::string> directories;
  std::set<std::string> read_only_directories;  // folders (also in `directories`) that
                                                // Probe says the user may not write
  std::set<std::string> refuse_create;          // OpenOutput refuses these with AccessDenied
  std::set<std::string> ready_devices;
  std::set<std::string> dangling_links;                // names that are links to nothing
  std::map<std::string, OpenFailure> output_refusals;  // OpenOutput refuses these so
  std::map<std::string, CopyObstacle> copy_refusals;   // OpenOutput refuses these with CopyNotKept
  std::vector<std::string> opened_inputs;              // paths given to OpenInput
  std::vector<std::string> probed;                     // paths given to Probe
  std::vector<std::string> created;                    // every path given to OpenOutput, opened or refused
  std::vector<std::string> programs;  // paths given to OpenProgramOutput
  struct OutputOpened {
    std::string path;
    WaitHook* hook;
  };
  std::vector<OutputOpened> outputs_opened;  // every call of OpenOutput
  struct DeviceWrite {
    std::string path;
    std::string bytes;
    int timeout_ms;
  };
  std::vector<DeviceWrite> device_writes;
  std::vector<std::size_t> write_sizes;  // the size of every Write to an output created here, in order
  std::string current_directory = "/home/user";
  std::string home_directory = "/home/user";
  long default_fail_write_at = -1;
  std::map<std::string, long> fail_new_write_at;  // a file created here fails a write beyond this
  int opens_for_reading = 0;                      // calls of OpenInput

 private:
  // True when `path` is a folder on the way to the current directory, the home folder or
  // anything held here: such a folder exists without being named in `directories`.
  bool HoldsSomething(const std::string& path) const {
    const std::string folder = path == "/" ? path : path + "/";
    const auto within = [&folder](const std::string& held) { return held.starts_with(folder); };
    const auto within_key = [&within](const auto& entry) { return within(entry.first); };
    return within(current_directory + "/") || within(home_directory + "/") ||
           std::any_of(files.begin(), files.end(), within_key) ||
           std::any_of(aliases.begin(), aliases.end(), within_key) ||
           std::any_of(directories.begin(), directories.end(), within) ||
           std::any_of(dangling_links.begin(), dangling_links.end(), within);
  }
  std::string Resolve(const std::string& path) const {
    const auto alias = aliases.find(path);
    return alias == aliases.end() ? path : alias->second;
  }
  File* Find(const std::string& path) {
    const auto found = files.find(Resolve(path));
    return found == files.end() ? nullptr : &found->second;
  }
  // Asks `hook` `waits` times, as a wait for a file that is not ready does; false when it gave up.
  static bool Wait(int waits, WaitHook* hook) {
    for (int i = 0; i < waits && hook != nullptr; ++i)
      if (!hook->KeepWaiting()) return false;
    return true;
  }

  class Reader : public InputFile {
   public:
    explicit Reader(const File& f) : file_(f) {}
    long Read(char* buffer, std::size_t size) override {
      const auto total = static_cast<long>(file_.content.size());
      if (file_.largest_read >= 0) size = std::min(size, static_cast<std::size_t>(file_.largest_read));
      if (file_.fail_read_at >= 0 && offset_ + static_cast<long>(size) > file_.fail_read_at) {
        if (offset_ >= file_.fail_read_at) return file_.abandon_failed_read ? InputFile::kAbandoned : -1;
        size = static_cast<std::size_t>(file_.fail_read_at - offset_);
      }
      const long n = std::min<long>(static_cast<long>(size), total - offset_);
      if (n <= 0) return 0;
      std::copy_n(file_.content.data() + offset_, n, buffer);
      offset_ += n;
      return n;
    }

   private:
    const File& file_;
    long offset_ = 0;
  };

  // Keeps the bytes apart and puts them in place at a successful close, as the real one does.
  class Writer : public OutputFile {
   public:
    Writer(FakeFileSystem& fs, std::string path, long fail_at, bool fail_close)
        : fs_(fs), path_(std::move(path)), fail_at_(fail_at), fail_close_(fail_close) {}
    bool Write(std::string_view bytes) override {
      fs_.write_sizes.push_back(bytes.size());
      if (failed_) return false;
      if (!Wait(std::exchange(waits_, 0), hook_)) {
        failed_ = abandoned_ = true;
        return false;
      }
      if (fail_at_ >= 0 && static_cast<long>(data_.size() + bytes.size()) > fail_at_) {
        failed_ = true;
        return false;
      }
      data_.append(bytes);
      bytes_ += static_cast<std::int64_t>(bytes.size());
      return true;
    }
    bool Close() override {
      closed_ = true;
      if (failed_ || fail_close_) return false;
      fs_.Add(path_, std::move(data_));
      return true;
    }
    // A failed save leaves the previous file as it was, unless the test says otherwise.
    OutputStatus Status() const override {
      OutputStatus status;
      status.direct = direct_;
      status.bytes_written = bytes_;
      if (abandoned_) {
        status.target = TargetState::MayBeCut;
        status.failed = OutputStep::Abandoned;
        return status;
      }
      if (failed_ || (closed_ && fail_close_)) {
        if (failure_status_) return *failure_status_;
        status.target = direct_ ? TargetState::MayBeCut : TargetState::Intact;
        status.failed = failed_ ? OutputStep::Write : OutputStep::Close;
        status.error = 5;  // EIO
        return status;
      }
      if (closed_) status.target = TargetState::Replaced;
      return status;
    }

    bool direct_ = false;
    std::optional<OutputStatus> failure_status_;
    int waits_ = 0;
    WaitHook* hook_ = nullptr;

   private:
    bool closed_ = false;
    FakeFileSystem& fs_;
    std::string path_;
    std::string data_;
    long fail_at_;
    bool fail_close_;
    bool failed_ = false;
    bool abandoned_ = false;
    std::int64_t bytes_ = 0;
  };

  std::uint64_t next_inode_ = 0;
};

/// Directories held in memory.
class FakeDirectoryLister : public DirectoryLister {
 public:
  std::vector<DirectoryEntry> List(const std::string& directory) override {
    listed.push_back(directory);
    const auto found = entries.find(directory);
    return found == entries.end() ? std::vector<DirectoryEntry>{} : found->second;
  }
  std::optional<SpaceFigures> Space(const std::string& directory) override {
    (void)directory;
    return space;
  }

  std::map<std::string, std::vector<DirectoryEntry>> entries;
  std::optional<SpaceFigures> space = SpaceFigures{1000, 2000};
  std::vector<std::string> listed;
};

/// A memory figure set by the test.
class FakeMemoryGauge : public MemoryGauge {
 public:
  explicit FakeMemoryGauge(std::int64_t bytes) : bytes_(bytes) {}
  std::int64_t LargestBlock() override { return bytes_; }

 private:
  std::int64_t bytes_;
};

}  // namespace morvalix::testing
