#pragma once
// Wild-card patterns of directory masks, matched against entry names the DOS way.

#include <string_view>

namespace morvalix {

/// True when `name` matches `pattern` ignoring ASCII letter case: name and extension, each split
/// at its last dot, are matched separately, "*" standing for any run of characters and "?" for
/// one character (or none at the end of its part); "*.*" matches every name, with or without a dot.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

}  // namespace morvalix
