#pragma once
// The folder that holds an entry of the file tree, found from its path as text.

#include <string>
#include <string_view>

namespace morvalix {

/// The folder that holds the entry `path` names: the text before its last "/" (closing "/"s
/// ignored), "/" for an entry of the root, and "." for a name without a folder. "/" and "." are
/// their own parents.
std::string ParentFolder(std::string_view path);

}  // namespace morvalix
