/*
 * Writes to the console why a transformation was not performed, from the Refusal or Shortfall that
 * a check has found. Each report is a beep, the message, the place or the counts when the detail
 * asks for them, and last a line with the command's word from the command table. The number of
 * observations passed in should be the one the check ran over, as the counts are printed against
 * it.
 */
#include "transform/refusal.h"

#include <cstdlib>
#include <string>

#include "dosutil/fixed_point.h"
#include "dosutil/number_text.h"
#include "transform/command.h"

namespace morvalix {
namespace {

constexpr std::string_view kNotEnough = "NOT ENOUGH VALID OBSERVATIONS";
constexpr std::string_view kNotPerformed = " TRANSFORMATION NOT PERFORMED";

constexpr int kMessageDecimals = 3;

// The exponent form keeps what three decimals lose: 0.0001 has no digit but zeros in fixed point.
std::string ValueLine(std::string_view message, Real value) {
  return std::string(message) + " " + FixedPointText(value, IntegerPartWidth(value), kMessageDecimals) + "  (" +
         ExponentText(value) + " )\n";
}

void WriteNotPerformed(Console& console, Command command) {
  console.Write(std::string(WordOf(command)) + std::string(kNotPerformed) + "\n");
}

// "4 OF 7 OBSERVATIONS GIVE A VALID RESULT, AT LEAST 5 NEEDED"; for LAGLD, whose test counts the
// valid observations against the number needed and the size of the lag, "6 OF 7 OBSERVATIONS
// ARE VALID, AT LEAST 7 NEEDED FOR A LAG OF 2" (or "FOR A LEAD OF 2").
std::string ShortfallLine(const Shortfall& shortfall, int observations) {
  std::string line = std::to_string(shortfall.valid) + " OF " + std::to_string(observations) + " OBSERVATIONS " +
                     (shortfall.lag ? "ARE VALID" : "GIVE A VALID RESULT") + ", AT LEAST " +
                     std::to_string(shortfall.needed) + " NEEDED";
  // The presence of a lag chooses the wording, not its size, so a lag of 0 still reads "FOR A LAG
  // OF 0". The sign picks the word and is then dropped: -2 gives "FOR A LEAD OF 2".
  if (shortfall.lag) {
    const int lag = *shortfall.lag;
    line += (lag < 0 ? " FOR A LEAD OF " : " FOR A LAG OF ") + std::to_string(std::abs(lag));
  }
  return line + "\n";
}

}  // namespace

void ReportObservationError(Console& console, std::string_view message, Real value, Command command) {
  console.Beep();
  console.Write(ValueLine(message, value));
  WriteNotPerformed(console, command);
}

void ReportRefusal(Console& console, const Refusal& refusal, Command command, int observations, RefusalDetail detail) {
  const bool place = detail == RefusalDetail::ValueAndPlace;
  // Without the place, a refusal that names a value is the same text as an observation error. One
  // without a value goes on below and prints its message alone.
  if (!place && refusal.value) return ReportObservationError(console, refusal.message, *refusal.value, command);
  console.Beep();
  console.Write(refusal.value ? ValueLine(refusal.message, *refusal.value) : std::string(refusal.message) + "\n");
  if (place) {
    // The count covers the whole pass, not just the observation named. A first-to-last pass that
    // refuses values of 0 or less, run over 5, 0 and -1, gives "AT OBSERVATION 2" and "2 OF 3
    // OBSERVATIONS FAIL THIS CHECK".
    console.Write("AT OBSERVATION " + std::to_string(refusal.observation) + "\n" + std::to_string(refusal.failing) +
                  " OF " + std::to_string(observations) + " OBSERVATIONS FAIL THIS CHECK\n");
  }
  WriteNotPerformed(console, command);
}

void ReportShortfall(Console& console, const Shortfall& shortfall, Command command, int observations,
                     RefusalDetail detail) {
  console.Beep();
  console.Write(std::string(kNotEnough) + "\n");
  if (detail == RefusalDetail::ValueAndPlace) console.Write(ShortfallLine(shortfall, observations));
  WriteNotPerformed(console, command);
}

}  // namespace morvalix
