/*
 * Checks typed file names and turns them into paths of this system, under DOS rules or under the
 * system's own. A name is normally checked first, which writes the reason for a refusal on the
 * console, and then expanded to an absolute path. Device names are looked up before any path
 * handling, so they keep their meaning whatever the current directory is. The probing functions at
 * the end pass names through HostPath, which leaves an absolute path as it is, so they take typed
 * and expanded names alike.
 */
#include "dosutil/file_names.h"

#include <array>
#include <vector>

#include "dosutil/text_case.h"

namespace morvalix {
namespace {

struct DeviceFile {
  std::string_view name;
  std::string_view path;
};

// CON is the controlling terminal; CLOCK$ has no file and is never opened.
constexpr std::array<DeviceFile, 13> kDevices = {{
    {"CON", "/dev/tty"},
    {"PRN", "/dev/lp0"},
    {"NUL", "/dev/null"},
    {"LPT1", "/dev/lp0"},
    {"LPT2", "/dev/lp1"},
    {"LPT3", "/dev/lp2"},
    {"LPT4", "/dev/lp3"},
    {"COM1", "/dev/ttyS0"},
    {"COM2", "/dev/ttyS1"},
    {"COM3", "/dev/ttyS2"},
    {"COM4", "/dev/ttyS3"},
    {"AUX", "/dev/ttyS0"},
    {"CLOCK$", ""},
}};

constexpr std::array<std::string_view, 5> kPrinters = {"PRN", "LPT1", "LPT2", "LPT3", "LPT4"};

// Five times four blanks and a carriage return: moves a ready printer's head, not its paper.
constexpr std::string_view kPrinterTestText = "    \r    \r    \r    \r    \r";
constexpr int kPrinterTimeoutMs = 2000;

constexpr std::string_view kNoFileName = "NO FILENAME\n";

// The whole names that stand for no file that may be read or written: the directory itself, its
// parent and the clock device. True, after "FILENAME ... ILLEGAL", for one of them.
bool RefusedAsIllegal(Console& console, std::string_view name) {
  // Only the whole name is compared, so "sub/.." is not refused here.
  if (name != "." && name != ".." && LowerCaseAscii(name) != "clock$") return false;
  WriteLine(console, "FILENAME " + std::string(name) + " ILLEGAL");
  return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

bool IsFileNameChar(char ch) {
  // The cast keeps bytes from 128 up positive where char is signed; without it they would fail the
  // last range. The separators "/", ":" and "\" pass, while blanks, "*", "?", "+", "," and ";" do
  // not.
  const auto c = static_cast<unsigned char>(ch);
  return c == 33 || (c >= 35 && c <= 41) || c == 45 || c == 46 || c == 47 || (c >= 48 && c <= 58) ||
         (c >= 64 && c <= 90) || c == 92 || (c >= 95 && c <= 123) || c == 125 || c == 126 || (c >= 128 && c <= 254);
}

bool HasDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// A name typed the DOS way as a path of this system: a leading drive letter with its colon
// dropped (there is one file tree), backslashes taken as "/".
std::string DosNameToPath(std::string_view name) {
  // "C:\DATA\A.TXT" becomes "/DATA/A.TXT", but "C:A.TXT" becomes "A.TXT", which is still relative.
  if (HasDrive(name)) name.remove_prefix(2);
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// `path` made absolute from `current_directory`, with "." and ".." resolved as text and empty
// components dropped; a closing "/" (or an empty path, the directory itself) is kept.
std::string ResolvePath(std::string path, std::string_view current_directory) {
  // Taken before the path is joined to the directory, since an empty path must count as naming a
  // directory.
  const bool closing_slash = path.empty() || path.back() == '/';
  if (path.empty() || path.front() != '/') path = std::string(current_directory) + "/" + path;

  // The parts are views into `path`, which must stay unchanged until the result is built. From
  // "/home/u", "../x/./y" gives "/home/x/y"; a ".." at the root has nothing to remove and is
  // dropped.
  std::vector<std::string_view> parts;
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result;
  for (std::string_view part : parts) {
    result += '/';
    result += part;
  }
  if (result.empty() || closing_slash) result += '/';
  return result;
}

}  // namespace

// The tests run in a fixed order and the first failure writes the only message. For "DIR\DATA.TXT"
// n is 12, s is 4 and d is 9, so the extension has 12 - 9 = 3 characters and the base 9 - 4 - 1 =
// 4, both within the limits.
bool CheckFileName(Console& console, std::string_view name) {
  const std::size_t n = name.size();
  std::size_t s = 0;  // position (from 1) of the last separator, 0 if none
  for (std::size_t i = 0; i < n; ++i)
    if (IsSeparator(name[i])) s = i + 1;
  if (s == n) {
    console.Write(kNoFileName);
    return false;
  }
  for (char c : name) {
    if (!IsFileNameChar(c)) {
      WriteLine(console, "CHARACTER " + std::string(1, c) + " NOT ALLOWED IN FILENAME " + std::string(name));
      return false;
    }
  }
  // The search starts after the separator, so a dot in a folder name does not count as the start
  // of an extension.
  std::size_t d = 0;  // position (from 1) of the last dot after s, 0 if none
  for (std::size_t i = s; i < n; ++i)
    if (name[i] == '.') d = i + 1;
  if (d > 0 && n - d > 3) {
    console.Write("EXTENSION MUST NOT EXCEED THREE CHARACTERS\n");
    return false;
  }
  const std::size_t base_length = d > 0 ? d - s - 1 : n - s;
  if (base_length > 8) {
    WriteLine(console, "FILENAME " + std::string(name) + " TOO LONG");
    return false;
  }
  return !RefusedAsIllegal(console, name);
}

bool IsDeviceName(std::string_view text) {
  const std::string upper = UpperCaseAscii(text);
  for (const DeviceFile& device : kDevices)
    if (upper == device.name) return true;
  return false;
}

bool IsPrinterName(std::string_view text) {
  const std::string upper = UpperCaseAscii(text);
  for (std::string_view printer : kPrinters)
    if (upper == printer) return true;
  return false;
}

bool IsConsoleName(std::string_view text) { return LowerCaseAscii(text) == "con"; }

// The order of the cases matters: a device name wins, then a name starting with "/" is returned
// untouched, backslashes included, and only the rest is read the DOS way. "CLOCK$" gives an empty
// path, which callers must test before probing.
std::string HostPath(std::string_view name) {
  const std::string upper = UpperCaseAscii(name);
  for (const DeviceFile& device : kDevices)
    if (upper == device.name) return std::string(device.path);
  if (!name.empty() && name.front() == '/') return std::string(name);
  return DosNameToPath(name);
}

std::string ExpandFileName(std::string_view name, std::string_view current_directory) {
  // Without this, "CON" would be resolved to a file of that name in the current directory.
  if (IsDeviceName(name)) return HostPath(name);
  return ResolvePath(DosNameToPath(name), current_directory);
}

bool CheckExtendedFileName(Console& console, std::string_view name) {
  if (name.empty() || name.back() == '/') {
    console.Write(kNoFileName);
    return false;
  }
  return !RefusedAsIllegal(console, name);
}

// Blanks inside the name stay. The result is a view into `answer`, which must outlive it.
std::string_view TrimNameBlanks(std::string_view answer) {
  const std::size_t first = answer.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return answer.substr(first, answer.find_last_not_of(' ') - first + 1);
}

std::string_view FolderPartOfName(std::string_view name, FileNames rules) {
  const std::size_t last = rules == FileNames::System ? name.rfind('/') : name.find_last_of("/\\");
  if (last == std::string_view::npos) return {};
  // A separator in first place is kept, so "/a" gives the root "/" and not an empty text, which
  // means no folder part; "a/b" gives "a".
  return name.substr(0, last == 0 ? 1 : last);
}

std::string CompleteFileName(std::string_view name, FileNames rules, std::string_view current_directory,
                             std::string_view home) {
  if (rules == FileNames::System) return ExpandExtendedFileName(name, current_directory, home);
  return ExpandFileName(name, current_directory);
}

std::string ExpandExtendedFileName(std::string_view name, std::string_view current_directory, std::string_view home) {
  if (IsDeviceName(name)) return HostPath(name);
  // Only "~" alone or before "/" means the home folder; "~x/y" stays an ordinary name, as does "~"
  // when `home` is empty. The doubled "/" that the joining leaves is dropped by ResolvePath.
  if (!home.empty() && (name == "~" || name.starts_with("~/"))) {
    name.remove_prefix(1);
    return ResolvePath(std::string(home) + "/" + std::string(name), current_directory);
  }
  return ResolvePath(std::string(name), current_directory);
}

bool FileExists(FileSystem& fs, std::string_view name) {
  const std::string path = HostPath(name);
  if (path.empty()) return false;
  const PathProbe probe = fs.Probe(path);
  return probe.exists() && probe.kind != PathKind::Directory;
}

// Gives -1 for a missing file, a directory or the clock device, and caps larger sizes at INT32_MAX
// so that the narrowing cast cannot wrap to a negative number.
std::int32_t FileSizeInBytes(FileSystem& fs, std::string_view name) {
  const std::string path = HostPath(name);
  if (path.empty()) return -1;
  const PathProbe probe = fs.Probe(path);
  if (!probe.exists() || probe.kind == PathKind::Directory) return -1;
  if (probe.size > INT32_MAX) return INT32_MAX;
  return static_cast<std::int32_t>(probe.size);
}

bool PrinterReady(FileSystem& fs, std::string_view name) {
  // A name that is no printer counts as ready without any device being touched.
  if (!IsPrinterName(name)) return true;
  return fs.WriteToDeviceWithin(HostPath(name), kPrinterTestText, kPrinterTimeoutMs);
}

}  // namespace morvalix
