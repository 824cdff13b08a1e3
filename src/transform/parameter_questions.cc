/*
 * Asks for the one parameter of a transformation and stores it in the Transformation. The entry
 * functions prompt and check the range; an empty result from them becomes Flow::End and leaves the
 * transformation as it was. The integer answers share the field IntegerParameter, whose meaning
 * depends on the command, while the scale factor and the second variable have fields of their own.
 * Limits that depend on the data set are worked out from the workspace at each question, so its
 * number of observations must be set by then.
 */
#include "transform/parameter_questions.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "dialogs/numeric_entry.h"
#include "transform/transformation_menu.h"

namespace morvalix {
namespace {

// The DOS program's farthest lag and most terms.
constexpr std::int32_t kDosLags = 24;
constexpr std::int32_t kDosTerms = 25;

// The farthest a question may reach: `dos`, or, when the capacity is memory, `data_set` if that
// is farther.
std::int32_t Reach(const ParameterAsking& asking, std::int32_t dos, std::int32_t data_set) {
  // With memory capacity and 10 observations a lag may still reach 24, as max(24, 9) is 24; with
  // 100 observations it reaches 99. Under any other capacity the size of the data set plays no
  // part.
  return asking.io.mode.capacity == Capacity::Memory ? std::max(dos, data_set) : dos;
}

std::int32_t FarthestLag(const ParameterAsking& asking) {
  // A lag of n - 1 still leaves one pair, x(n) with x(1); a lag of n would leave none.
  return Reach(asking, kDosLags, asking.ws.NumberOfObservations - 1);
}

// The integer answered, into the transformation; Flow::End when the program has ended.
Flow Take(const std::optional<std::int32_t>& integer, Transformation& t) {
  if (!integer) return Flow::End;
  t.IntegerParameter = *integer;
  return Flow::Continue;
}

}  // namespace

// The range starts above 1, a base that has no logarithms.
Flow AskLogarithmBase(ParameterAsking& asking, Transformation& t) {
  return Take(EnterIntegerInRange(asking.io, "BASE (2 TO 100)? ", 2, 100), t);
}

// Zero and negative powers are in range. The question looks at no observation; the row names
// PowerTest for that.
Flow AskPower(ParameterAsking& asking, Transformation& t) {
  return Take(EnterIntegerInRange(asking.io, "RAISE TO POWER (-4 TO 4)? ", -4, 4), t);
}

Flow AskRoot(ParameterAsking& asking, Transformation& t) {
  Interaction& io = asking.io;
  for (;;) {
    const auto root = EnterIntegerInRange(io, "ROOT (-10 TO 10)? ", -10, 10);
    // A single range cannot leave out its middle, so -1, 0 and 1 are caught here: there is no root
    // of order 0, and the other two give only 1/x and x. The empty answer has to be tested first,
    // before root is dereferenced; Take turns it into Flow::End.
    if (!root || *root < -1 || *root > 1) return Take(root, t);
    io.console.Beep();
    NoteRefusal(io);
    io.console.Write("INVALID ROOT\n");
  }
}

Flow AskScaleFactor(ParameterAsking& asking, Transformation& t) {
  const auto factor = EnterRealInRange(asking.io, asking.real_recall, "SCALING FACTOR (-1000000.0 TO 1000000.0)? ",
                                       -1000000.0, 1000000.0);
  if (!factor) return Flow::End;
  t.ScaleFactor = *factor;
  return Flow::Continue;
}

Flow AskOperandVariable(ParameterAsking& asking, Transformation& t) {
  // TransformationCommand must be set before this question, because the selection is told which
  // command is asking.
  const auto variable = SelectOperandVariable(asking.io, t.TransformationCommand, asking.ws, asking.last_answer_recall);
  if (!variable) return Flow::End;
  // The tests and the computation receive the second variable as this column, so it has to be
  // filled along with the number.
  asking.operand = asking.ws.column(*variable);
  t.OperandVariable = *variable;
  return Flow::Continue;
}

// A negative answer is a lead, and 0 is accepted. Prompt and check use the same number, so they
// cannot disagree.
Flow AskLagOrLead(ParameterAsking& asking, Transformation& t) {
  const std::int32_t lag = FarthestLag(asking);
  const std::string farthest = std::to_string(lag);
  return Take(EnterIntegerInRange(asking.io, "LAG (-" + farthest + " TO " + farthest + ")? ", -lag, lag), t);
}

// Starts at 1, since a lag of 0 would compare x(i) with itself.
Flow AskSeriesLag(ParameterAsking& asking, Transformation& t) {
  const std::int32_t lag = FarthestLag(asking);
  const std::string farthest = std::to_string(lag);
  const std::string first = "Enter an integer value from 1 to " + farthest + ", the lag k.";
  return Take(EnterIntegerInRange(asking.io, "LAG (1 TO " + farthest + ")? ", 1, lag,
                                  {first, "Each result compares x(i) with x(i-k), the observation k places earlier;",
                                   "the first k results are missing. For the change over a year give 12 with",
                                   "monthly data and 4 with quarterly data."}),
              t);
}

// Checks only that the number lies within the data set, not the value found there; the row names
// RebasTest as its value test.
Flow AskBaseObservation(ParameterAsking& asking, Transformation& t) {
  const std::int32_t observations = asking.ws.NumberOfObservations;
  return Take(EnterIntegerInRange(asking.io, "BASE OBSERVATION (1 TO " + std::to_string(observations) + ")? ", 1,
                                  observations,
                                  {"Enter an integer value, the number of the base observation b at which the",
                                   "index is 100: each result is 100*x(i)/x(b). The value of the variable at the",
                                   "base observation must be present and not near zero."}),
              t);
}

// For k = 5 the average runs from x(i-2) to x(i+2) with equal weights. For k = 4 it covers the
// same five observations with weights 1/2, 1, 1, 1, 1/2, which add up to 4.
Flow AskTerms(ParameterAsking& asking, Transformation& t) {
  const std::int32_t terms = Reach(asking, kDosTerms, asking.ws.NumberOfObservations);
  const std::string most = std::to_string(terms);
  const std::string first = "Enter an integer value from 2 to " + most + ", the number of terms k of the average.";
  return Take(EnterIntegerInRange(asking.io, "TERMS (2 TO " + most + ")? ", 2, terms,
                                  {first, "An odd k averages x(i) with the (k-1)/2 observations on either side of it.",
                                   "An even k (4 for quarterly, 12 for monthly data) averages the k+1 observations",
                                   "from x(i-k/2) to x(i+k/2), the two outer ones with half weight. The first and",
                                   "the last results, which lack observations on one side, are missing."}),
              t);
}

}  // namespace morvalix
