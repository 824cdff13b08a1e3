#include "transform/formula_text.h"

#include <array>
#include <charconv>

namespace morvalix {
namespace {

// The shortest plain decimal (no exponent) that reads back to exactly `value`: 2.5, 10, -0.0001;
// 0 for either zero.
std::string ShortestDecimalText(Real value) {
  if (value == 0.0) return "0";
  // The longest shortest plain decimal of a finite double: 309 integer digits, or the 324
  // decimals of the smallest subnormal number; with the sign and the point. It always fits.
  std::array<char, 340> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return std::string(buffer.data(), result.ec == std::errc{} ? result.ptr : buffer.data());
}

}  // namespace

std::string FormulaText(const Transformation& transformation, std::string_view source, std::string_view operand) {
  const std::string word(WordOf(transformation.command));
  const std::string name(source);
  const std::string integer = std::to_string(transformation.IntegerParameter);
  switch (transformation.command) {
    case Command::Logae:
    case Command::Diffe:
      return word + "(" + name + ")";
    case Command::Multi:
    case Command::Defla:
      return word + "(" + name + ", " + std::string(operand) + ")";
    case Command::Scale:
      return word + "(" + name + ", " + ShortestDecimalText(transformation.ScaleFactor) + ")";
    case Command::Logar:
    case Command::Power:
    case Command::Roots:
    case Command::Lagld:
    case Command::Ldiff:
    case Command::Pchng:
    case Command::Sdiff:
    case Command::Rebas:
    case Command::Movav:
      return word + "(" + name + ", " + integer + ")";
    case Command::Save:
    case Command::Break:
    case Command::Undo:
      return {};
  }
  return {};
}

}  // namespace morvalix
