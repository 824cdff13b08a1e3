/*
 * Works purely on the text, so links and ".." stay unresolved.
 */
#include "platform/parent_folder.h"

namespace morvalix {

std::string ParentFolder(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  // Doubled inner slashes survive: "a//b" gives "a/".
  return std::string(path.substr(0, slash));
}

}  // namespace morvalix
