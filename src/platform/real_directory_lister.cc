#include "platform/real_directory_lister.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

std::vector<DirectoryEntry> RealDirectoryLister::List(const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return entries;
  const std::string prefix = directory.empty() || directory.back() == '/' ? directory : directory + "/";
  while (const dirent* d = ::readdir(dir)) {
    DirectoryEntry entry;
    entry.name = d->d_name;
    const std::string path = prefix + entry.name;
    struct stat st {};
    // A link that points nowhere is still an entry: it is shown as what it is itself.
    if (::stat(path.c_str(), &st) == 0 || ::lstat(path.c_str(), &st) == 0) entry.is_directory = S_ISDIR(st.st_mode);
    entry.is_hidden = entry.name.size() > 1 && entry.name[0] == '.' && entry.name != "..";
    entry.is_read_only = ::access(path.c_str(), W_OK) != 0;
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    const int ra = Rank(a.name);
    const int rb = Rank(b.name);
    if (ra != rb) return ra < rb;
    return a.name < b.name;
  });
  return entries;
}

std::optional<SpaceFigures> RealDirectoryLister::Space(const std::string& directory) {
  std::string path = directory.empty() ? "." : directory;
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
