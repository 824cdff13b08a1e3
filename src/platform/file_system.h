#pragma once
// Files and devices as the program sees them: read-only opening of existing files,
// creating files for writing, facts about a path, and the printer's test write.
//
// Every path given to a FileSystem is the program's own text (code page 437, or UTF-8 in the
// extended mode); the real file system passes it to the machine through its name codec.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace morvalix {

/// The most bytes a path of the system may hold (PATH_MAX, less the closing NUL).
inline constexpr std::size_t MaxPathBytes = PATH_MAX - 1;

/// Asked while a read or a write waits for a file or device that is not ready (a FIFO without a
/// writer or a reader, a stalled device), so that the wait can be left from the keyboard.
class WaitHook {
 public:
  virtual ~WaitHook() = default;
  /// Called about every `kWaitHookIntervalMs` milliseconds while the file is not ready: true
  /// waits on, false gives up (the read or the write then ends as abandoned).
  virtual bool KeepWaiting() = 0;
};

/// How often a waiting read or write asks its WaitHook.
inline constexpr int kWaitHookIntervalMs = 100;

/// An existing file opened read-only.
class InputFile {
 public:
  /// What Read returns when its WaitHook gave up waiting for data (only with a hook).
  static constexpr long kAbandoned = -2;

  virtual ~InputFile() = default;
  /// Reads up to `size` bytes into `buffer`; returns the count, 0 at the end, -1 on a read error,
  /// kAbandoned when the file was opened with a WaitHook and the hook gave up waiting.
  virtual long Read(char* buffer, std::size_t size) = 0;
};

/// Where the target of an output stands.
enum class TargetState {
  Pending,   // open, no failure yet: nothing has been put in place
  Replaced,  // complete: the new content is in place and on the disk (a device or a FIFO: every
             // byte was sent)
  Intact,    // a failure left the previous file (or the absence of one) exactly as it was, and
             // no temporary file of this output remains
  MayBeCut,  // a failure came while the target itself was being written (a device or a FIFO, or
             // a file written in place whose old content could not be put back): it may hold
             // part of the new content
};

/// The step of an output that failed.
enum class OutputStep {
  None,
  Write,      // a write of the content (disk full, file too large: EFBIG, device error)
  Sync,       // the content could not be made durable (fdatasync)
  Close,      // closing the descriptor reported an error
  Copy,       // writing in place: no copy of the old content could be kept beside the target
              // (`copy` tells why); nothing was written over it
  Place,      // putting the new content in place: the rename, or writing it in place
  Abandoned,  // the WaitHook gave up waiting for a device or a FIFO
};

/// Why no copy of a file's old content could be kept beside it before writing the file in place
/// (a file whose identity a replacement would change).
enum class CopyObstacle {
  None,
  Unreadable,     // the file may be written but not read
  FolderRefuses,  // its folder takes no new file (permissions, a read-only file system)
  DiskFull,       // no room for the copy on the disk, or in the user's quota
  Other,          // any other failure; the errno tells it
};

/// What became of a file or device opened for writing.
struct OutputStatus {
  TargetState target = TargetState::Pending;
  OutputStep failed = OutputStep::None;
  int error = 0;                           // errno of the failure, 0 when there is none
  bool direct = false;                     // a device or a FIFO, written directly instead of replaced
  std::int64_t bytes_written = 0;          // bytes the output took so far (for a device or a FIFO, what
                                           // was sent: the size to report, not the device's size)
  std::string kept_copy;                   // with MayBeCut after writing in place: the path of the
                                           // complete copy of the previous content, beside the target
  CopyObstacle copy = CopyObstacle::None;  // with OutputStep::Copy: why no copy was kept
  bool terminal = false;                   // a terminal, written directly
};

/// A file or device opened for writing.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  /// Writes all of `bytes`; false when the write failed (Status tells how).
  virtual bool Write(std::string_view bytes) = 0;
  /// Finishes the file (for a replaced file: puts it in place); false when that failed.
  virtual bool Close() = 0;
  /// Where the target stands now: after Close, after a failed Write, or while writing.
  virtual OutputStatus Status() const = 0;
};

/// What the file system knows of a path.
struct PathInfo {
  bool is_directory = false;
  bool is_regular = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
};

/// What kind of thing a name stands for, as stat and lstat tell it.
enum class PathKind {
  Missing,       // no such name, or a folder on the way is missing
  Unreachable,   // the system would not tell (a folder on the way may not be searched, a
                 // loop of links, a name too long)
  DanglingLink,  // a symbolic link to a name that does not exist
  Regular,
  Directory,
  Fifo,
  CharacterDevice,
  BlockDevice,
  Other,  // a socket
};

/// The facts of a name asked of the file system without opening it; links are followed.
struct PathProbe {
  PathKind kind = PathKind::Missing;
  bool is_link = false;   // the name itself is a symbolic link
  bool readable = false;  // this user may open it for reading (checked with the effective ids)
  bool writable = false;  // this user may open it for writing (likewise)
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t links = 0;        // hard links of the file
  bool written_in_place = false;  // a regular file that a save writes in place, after keeping a
                                  // copy of its old content: replacing it would change what it is
                                  // (more hard links, extended attributes or ACLs, an owner or
                                  // group this user cannot give)
  std::int64_t size = 0;          // bytes (meaningful for a regular file)
  int error = 0;                  // errno of the failed stat, for Missing and Unreachable

  /// True when the name stands for an existing file, folder or device; false for Missing,
  /// Unreachable and DanglingLink.
  bool exists() const {
    return kind != PathKind::Missing && kind != PathKind::Unreachable && kind != PathKind::DanglingLink;
  }
};

/// Why a file could not be opened.
enum class OpenFailure {
  None,
  Missing,                 // the name, or a folder on the way, does not exist
  AccessDenied,            // the system refused (permissions, a read-only file system)
  IsDirectory,             // the name is a folder
  DanglingLink,            // output: a symbolic link that points nowhere (never replaced)
  NoReader,                // output: a FIFO that nobody reads, or a device that is not there
  FolderRefusesTemporary,  // output: the target may be written, but its folder takes no new
                           // file, so it cannot be replaced safely
  CopyNotKept,             // output: a file to be written in place (its identity kept), of
                           // which no copy of the old content can be kept first (`copy` tells why)
  Abandoned,               // input: the WaitHook gave up waiting for a FIFO's writer
  Other,                   // any other refusal; `error` tells it
};

/// The facts of an opened input, from the descriptor that is read (fstat), not from its name.
struct InputFacts {
  bool is_regular = false;
  bool is_fifo = false;
  bool is_device = false;  // a character or block device
  std::int64_t size = -1;  // bytes of a regular file; -1 for anything else
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

/// An input opened once, with its facts, or why it could not be opened.
struct InputOpening {
  std::unique_ptr<InputFile> file;  // null when it could not be opened
  InputFacts facts;
  OpenFailure failure = OpenFailure::None;
  int error = 0;
};

/// An output opened, or why it could not be.
struct OutputOpening {
  std::unique_ptr<OutputFile> file;  // null when it could not be opened
  OpenFailure failure = OpenFailure::None;
  int error = 0;
  CopyObstacle copy = CopyObstacle::None;  // with CopyNotKept: why
};

/// The file system seam.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Opens an input once, so that the file examined is the file read: a regular file, a device
  /// or a FIFO (for a FIFO it waits until a writer has sent data or gone, asking `hook` while it
  /// waits; with a null hook it waits as long as it takes). Later reads that find no data ready
  /// ask `hook` in the same way; a folder gives IsDirectory.
  virtual InputOpening OpenInput(const std::string& path, WaitHook* hook) = 0;
  /// Opens an output: a file to be created (or emptied) and written, or a device; when that is
  /// refused, tells why. A regular file is written beside its target and put in place only when complete; a symbolic link is followed
  /// to the file it names (a dangling one is refused); a file whose identity a replacement would
  /// change (more hard links, an owner or group the user cannot give, extended attributes or
  /// ACLs) is written in place, with a copy of its old content kept until the new one is synced.
  /// A device or a FIFO is written directly; writes that find it not ready ask `hook` (null:
  /// they wait).
  virtual OutputOpening OpenOutput(const std::string& path, WaitHook* hook) = 0;
  /// Opens an output as OpenOutput does without a hook, for a script that is to be run: a new
  /// file gets the permission bits 0755 less the umask; a replaced one keeps its bits and gains
  /// the execute bit of each class that may read it (less the umask). A device or a FIFO is
  /// written directly and keeps its bits.
  virtual OutputOpening OpenProgramOutput(const std::string& path) = 0;
  /// Facts about a path (following links); nullopt when it does not exist or cannot be examined.
  virtual std::optional<PathInfo> Examine(const std::string& path) = 0;
  /// What the file system says of a name (stat and lstat, never an open): whether it exists and
  /// as what, and whether this user may read and write it.
  virtual PathProbe Probe(const std::string& path) = 0;
  /// The absolute path of the current directory, without a closing "/" (except for "/" itself).
  virtual std::string CurrentDirectory() = 0;
  /// The absolute path of the user's home folder, without a closing "/" (except for "/" itself);
  /// empty when the system names none.
  virtual std::string HomeDirectory() = 0;
  /// Opens a device for writing without blocking and writes `bytes`, giving up within
  /// `timeout_ms` in all; true only when every byte was written in time.
  virtual bool WriteToDeviceWithin(const std::string& path, std::string_view bytes, int timeout_ms) = 0;
};

}  // namespace morvalix
