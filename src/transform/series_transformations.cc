#include "transform/series_transformations.h"

#include <cmath>

namespace morvalix {
namespace {

constexpr std::string_view kNearZeroBase = "NEAR ZERO BASE";
constexpr std::string_view kMissingBase = "MISSING BASE VALUE";

bool Present(const Column& column, int i, int observations) {
  return i >= 1 && i <= observations && !column.is_missing(i);
}

// LDIFF, like LOGAE: every present observation, whether or not a result takes it.
std::optional<Refusal> NonPositiveObservation(int observations, const Column& x) {
  return RunPass(observations, PassOrder::FirstToLast, [&](int i) -> std::optional<Refusal> {
    if (Present(x, i, observations) && x.value(i) <= 0.0) return Refusal{NonPositiveObservationMessage, x.value(i), i};
    return std::nullopt;
  });
}

// PCHNG: the bases x(j) of the results r(j + lag) that are computed, in the order of the results.
std::optional<Refusal> NearZeroBaseOfChange(int lag, int observations, const Column& x) {
  return RunPass(observations, PassOrder::FirstToLast, [&](int j) -> std::optional<Refusal> {
    if (Present(x, j, observations) && Present(x, j + lag, observations) && std::fabs(x.value(j)) < BaseNearZero)
      return Refusal{kNearZeroBase, x.value(j), j};
    return std::nullopt;
  });
}

// REBAS: the one base observation b; a base outside the data set counts as missing.
std::optional<Refusal> BadIndexBase(int base, int observations, const Column& x) {
  if (!Present(x, base, observations)) return Refusal{kMissingBase, std::nullopt, base, 1};
  if (std::fabs(x.value(base)) < BaseNearZero) return Refusal{kNearZeroBase, x.value(base), base, 1};
  return std::nullopt;
}

// Each result from x(i) and x(i - lag); missing where either is missing or i - lag lies outside.
template <class Result>
void AtLag(int lag, int observations, const Column& x, Column& r, Result result) {
  for (int i = 1; i <= observations; ++i) {
    if (Present(x, i, observations) && Present(x, i - lag, observations)) {
      r.set(i, result(x.value(i), x.value(i - lag)));
    } else {
      r.set_missing(i);
    }
  }
}

void Rebase(int base, int observations, const Column& x, Column& r) {
  const bool base_present = Present(x, base, observations);
  for (int i = 1; i <= observations; ++i) {
    if (base_present && Present(x, i, observations)) {
      r.set(i, 100.0 * x.value(i) / x.value(base));
    } else {
      r.set_missing(i);
    }
  }
}

// An odd number of terms k: the mean of x(i - h) ... x(i + h) with h = (k - 1) / 2. An even k: the
// centred 2 x k average over x(i - h) ... x(i + h) with h = k / 2, the two outer terms weighed
// 1 / (2k) and the inner ones 1 / k. Missing where the span leaves the data set or holds a
// missing value.
void MovingAverage(int terms, int observations, const Column& x, Column& r) {
  const bool even = terms % 2 == 0;
  const int half = even ? terms / 2 : (terms - 1) / 2;
  for (int i = 1; i <= observations; ++i) {
    bool complete = terms >= 1;
    Real sum = 0.0;
    for (int j = i - half; complete && j <= i + half; ++j) {
      complete = Present(x, j, observations);
      if (complete) sum += even && (j == i - half || j == i + half) ? x.value(j) / 2.0 : x.value(j);
    }
    if (complete) {
      r.set(i, sum / static_cast<Real>(terms));
    } else {
      r.set_missing(i);
    }
  }
}

}  // namespace

bool IsSeriesCommand(Command command) {
  // The series words are the transformations that only the extended mode's menu offers.
  for (const CommandWord& row : CommandTable)
    if (row.command == command) return row.kind == CommandKind::Transformation && row.mode == CommandMode::ExtendedOnly;
  return false;
}

std::optional<Refusal> SeriesValueRefusal(Command command, int parameter, int observations, const Column& source) {
  switch (command) {
    case Command::Ldiff:
      return NonPositiveObservation(observations, source);
    case Command::Pchng:
      return NearZeroBaseOfChange(parameter, observations, source);
    case Command::Rebas:
      return BadIndexBase(parameter, observations, source);
    case Command::Sdiff:
    case Command::Movav:
    case Command::Logae:
    case Command::Logar:
    case Command::Power:
    case Command::Roots:
    case Command::Scale:
    case Command::Multi:
    case Command::Defla:
    case Command::Diffe:
    case Command::Lagld:
    case Command::Save:
    case Command::Break:
    case Command::Undo:
      return std::nullopt;
  }
  return std::nullopt;
}

void SeriesCompute(Command command, int parameter, int observations, Column& source) {
  const Column x = source;
  switch (command) {
    case Command::Ldiff:
      return AtLag(parameter, observations, x, source,
                   [](Real now, Real before) { return std::log(now) - std::log(before); });
    case Command::Pchng:
      return AtLag(parameter, observations, x, source,
                   [](Real now, Real before) { return 100.0 * (now - before) / before; });
    case Command::Sdiff:
      return AtLag(parameter, observations, x, source, [](Real now, Real before) { return now - before; });
    case Command::Rebas:
      return Rebase(parameter, observations, x, source);
    case Command::Movav:
      return MovingAverage(parameter, observations, x, source);
    case Command::Logae:
    case Command::Logar:
    case Command::Power:
    case Command::Roots:
    case Command::Scale:
    case Command::Multi:
    case Command::Defla:
    case Command::Diffe:
    case Command::Lagld:
    case Command::Save:
    case Command::Break:
    case Command::Undo:
      return;
  }
}

}  // namespace morvalix
