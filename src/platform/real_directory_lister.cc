#include "platform/real_directory_lister.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/parent_folder.h"

namespace morvalix {
namespace {

// "." and ".." come first, as the directory search of the program has always shown them.
int Rank(const std::string& name) {
  if (name == ".") return 0;
  if (name == "..") return 1;
  return 2;
}

}  // namespace

std::vector<DirectoryEntry> RealDirectoryLister::List(const std::string& directory_name) {
  // Each entry with the machine's own name beside it: two names that show alike still sort the
  // same way every time.
  std::vector<std::pair<DirectoryEntry, std::string>> found;
  const std::string directory = codec_.ToSystem(directory_name);
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return {};
  const std::string prefix = directory.empty() || directory.back() == '/' ? directory : directory + "/";
  while (const dirent* d = ::readdir(dir)) {
    DirectoryEntry entry;
    std::string raw = d->d_name;
    entry.name = codec_.FromSystem(raw);
    const std::string path = prefix + raw;
    struct stat st {};
    // A link that points nowhere is still an entry: it is shown as what it is itself.
    if (::stat(path.c_str(), &st) == 0 || ::lstat(path.c_str(), &st) == 0) entry.is_directory = S_ISDIR(st.st_mode);
    entry.is_hidden = raw.size() > 1 && raw[0] == '.' && raw != "..";
    entry.is_read_only = ::access(path.c_str(), W_OK) != 0;
    found.emplace_back(std::move(entry), std::move(raw));
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const int ra = Rank(a.second);
    const int rb = Rank(b.second);
    if (ra != rb) return ra < rb;
    if (a.first.name != b.first.name) return a.first.name < b.first.name;
    return a.second < b.second;
  });
  std::vector<DirectoryEntry> entries;
  entries.reserve(found.size());
  for (auto& f : found) entries.push_back(std::move(f.first));
  return entries;
}

std::optional<SpaceFigures> RealDirectoryLister::Space(const std::string& directory) {
  std::string path = directory.empty() ? "." : codec_.ToSystem(directory);
  for (;;) {
    struct statvfs fs {};
    if (::statvfs(path.c_str(), &fs) == 0) {
      SpaceFigures space;
      space.free_bytes = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
      space.total_bytes = static_cast<std::uint64_t>(fs.f_blocks) * fs.f_frsize;
      return space;
    }
    if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
    const std::string parent = ParentFolder(path);
    if (parent == path) return std::nullopt;
    path = parent;
  }
}

}  // namespace morvalix
