#pragma once
// Questions for whole and real numbers, asked until the answer converts and lies within bounds.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/interaction.h"

namespace morvalix {

/// Converts a text of an optional sign and digits (at most 38 characters, 37 after a "-") to an
/// integer; empty when the text is refused or the value lies outside what `capacity` takes:
/// -32768 to 32767 (a 16-bit integer) for Capacity::Dos, -2147483648 to 2147483647 for
/// Capacity::Memory.
std::optional<std::int32_t> ParseIntegerText(std::string_view text, Capacity capacity = Capacity::Dos);

/// The help of a whole-number question that has no help of its own.
inline constexpr std::string_view IntegerHelp = "Enter an integer value";

/// Asks `prompt` until the answer is a whole number that the mode's capacity takes, answering "?"
/// with the lines of `help`; empty when the program has ended.
std::optional<std::int32_t> EnterInteger(Interaction& io, std::string_view prompt,
                                         std::initializer_list<std::string_view> help = {IntegerHelp});
/// Asks until the answer is a whole number from `lower` to `upper`, answering "?" with `help`;
/// empty when the program has ended.
std::optional<std::int32_t> EnterIntegerInRange(Interaction& io, std::string_view prompt, std::int32_t lower,
                                                std::int32_t upper,
                                                std::initializer_list<std::string_view> help = {IntegerHelp});
/// Asks `prompt` until the answer is a real, with `recall` (shared by every real question of a run)
/// for CursorUp; empty when the program has ended.
std::optional<double> EnterReal(Interaction& io, std::string& recall, std::string_view prompt);
/// Asks until the answer is a real from `lower` to `upper`; empty when the program has ended.
std::optional<double> EnterRealInRange(Interaction& io, std::string& recall, std::string_view prompt, double lower,
                                       double upper);

}  // namespace morvalix
