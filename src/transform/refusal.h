#pragma once
// The refusal of a transformation: what a check finds, and how the refusal is written. A check is
// made of passes; each pass visits the observations in its own order, and the first observation
// that fails its test refuses the whole transformation. In the extended mode the refusal also
// says where: the observation that holds the value named, and how many observations fail the
// same test.

#include <optional>
#include <string_view>

#include "model/mode.h"
#include "model/workspace.h"
#include "platform/console.h"

namespace morvalix {

enum class Command;

/// The refusal of a logarithm (LOGAE, LOGAR, LDIFF) of a value of 0 or less.
inline constexpr std::string_view NonPositiveObservationMessage = "NON-POSITIVE OBSERVATION";

/// What a pass finds at one observation, or (with `failing`) over all of them.
struct Refusal {
  std::string_view message;   // e.g. "NON-POSITIVE OBSERVATION"
  std::optional<Real> value;  // the value the message names; none for a message that stands alone
  int observation = 0;        // the observation that holds the value (counted from 1)
  int failing = 0;            // the observations of the pass whose test gives the same message
};

/// A count test that was not met: fewer valid results than the data set needs.
struct Shortfall {
  int valid = 0;           // the valid results; for LAGLD the valid observations
  int needed = 0;          // the number of variables plus 2; for LAGLD plus the size of the lag too
  std::optional<int> lag;  // LAGLD only: its lag (negative for a lead)
};

/// The order in which a pass visits the observations 1 to n.
enum class PassOrder { FirstToLast, LastToFirst };

/// Visits the observations 1 to `observations` in `order` with `test`, a callable from an
/// observation to std::optional<Refusal>; returns the first refusal found, with `failing` set to the
/// number of observations whose test gives the same message.
template <class Test>
std::optional<Refusal> RunPass(int observations, PassOrder order, Test test) {
  std::optional<Refusal> found;
  for (int k = 1; k <= observations; ++k) {
    const int i = order == PassOrder::FirstToLast ? k : observations + 1 - k;
    const std::optional<Refusal> here = test(i);
    if (!here) continue;
    if (!found) {
      found = here;
      found->failing = 0;
    }
    if (here->message == found->message) ++found->failing;
  }
  return found;
}

/// Writes the refusal of a transformation at one observation: a beep, the message with the value
/// in fixed point (3 decimals) and in exponent form, and the line of the command's word followed by
/// " TRANSFORMATION NOT PERFORMED".
void ReportObservationError(Console& console, std::string_view message, Real value, Command command);

/// Writes `refusal` of `command` on a data set of `observations` observations: a beep, the message
/// (with its value line when it names a value), with RefusalDetail::ValueAndPlace "AT OBSERVATION
/// n" and "k OF m OBSERVATIONS FAIL THIS CHECK", then the line of " TRANSFORMATION NOT PERFORMED".
void ReportRefusal(Console& console, const Refusal& refusal, Command command, int observations, RefusalDetail detail);

/// Writes the refusal for too few valid results: a beep, "NOT ENOUGH VALID OBSERVATIONS", in the
/// RefusalDetail::ValueAndPlace one line with the count, what it is out of and what is needed, then
/// the line of " TRANSFORMATION NOT PERFORMED".
void ReportShortfall(Console& console, const Shortfall& shortfall, Command command, int observations,
                     RefusalDetail detail);

}  // namespace morvalix
