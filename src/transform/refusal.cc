#include "transform/refusal.h"

#include <cstdlib>
#include <string>

#include "dosutil/fixed_point.h"
#include "dosutil/number_text.h"

namespace morvalix {
namespace {

constexpr std::string_view kNotEnough = "NOT ENOUGH VALID OBSERVATIONS";
constexpr std::string_view kNotPerformed = " TRANSFORMATION NOT PERFORMED";

constexpr int kMessageDecimals = 3;

std::string ValueLine(std::string_view message, Real value) {
  return std::string(message) + " " + FixedPointText(value, IntegerPartWidth(value), kMessageDecimals) + "  (" +
         ExponentText(value) + " )\n";
}

void WriteNotPerformed(Console& console, Command command) {
  console.Write(std::string(WordOf(command)) + std::string(kNotPerformed) + "\n");
}

std::string ShortfallLine(const Shortfall& shortfall, int observations) {
  const std::string needed = ", AT LEAST " + std::to_string(shortfall.needed) + " NEEDED";
  if (!shortfall.lag) {
    return std::to_string(shortfall.valid) + " VALID RESULTS OF " + std::to_string(observations) + " OBSERVATIONS" +
           needed + "\n";
  }
  const int lag = *shortfall.lag;
  return std::to_string(shortfall.valid) + " VALID OBSERVATIONS OF " + std::to_string(observations) + needed +
         (lag < 0 ? " FOR A LEAD OF " : " FOR A LAG OF ") + std::to_string(std::abs(lag)) + "\n";
}

}  // namespace

void ReportObservationError(Console& console, std::string_view message, Real value, Command command) {
  console.Beep();
  console.Write(ValueLine(message, value));
  WriteNotPerformed(console, command);
}

void ReportRefusal(Console& console, const Refusal& refusal, Command command, int observations, bool extended) {
  if (!extended && refusal.value) return ReportObservationError(console, refusal.message, *refusal.value, command);
  console.Beep();
  console.Write(refusal.value ? ValueLine(refusal.message, *refusal.value) : std::string(refusal.message) + "\n");
  if (extended) {
    console.Write("AT OBSERVATION " + std::to_string(refusal.observation) + "\n" + std::to_string(refusal.failing) +
                  " OF " + std::to_string(observations) + " OBSERVATIONS FAIL THIS CHECK\n");
  }
  WriteNotPerformed(console, command);
}

void ReportShortfall(Console& console, const Shortfall& shortfall, Command command, int observations, bool extended) {
  console.Beep();
  console.Write(std::string(kNotEnough) + "\n");
  if (extended) console.Write(ShortfallLine(shortfall, observations));
  WriteNotPerformed(console, command);
}

}  // namespace morvalix
