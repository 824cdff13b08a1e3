#include "transform/series_transformations.h"

#include <cmath>
#include <cstdint>
#include <optional>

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

// ln 2 in two parts: the first has 32 significant bits, so that its product with a difference of
// two exponents (at most 2098 in size) is exact; the second holds the next 53 bits.
constexpr Real kLn2High = 0x1.62e42feep-1;
constexpr Real kLn2Low = 0x1.a39ef35793c76p-33;

// ln(now / before) of two positive finite values, within 2 units in the last place of the exact
// value for every ratio. ln now - ln before loses the digits that the two logarithms share: at a
// monthly log-difference of 3.7E-7 only 7 are left. log(now / before) keeps them, but the quotient
// overflows or underflows for values far apart, and near a ratio of 2 its rounding alone costs a
// unit. So the quotient is taken apart instead: now / before = 2^k * m, with m between 1/2 and 2
// on the same side of 1 as 2^k, and ln(now / before) = k ln 2 + ln m, two terms of one sign that
// cannot cancel; when k is not 0, ln m is less than half the result.
// ln m = log1p(d / mb) with d = mn - mb, the difference of the mantissas, exact since they lie
// within a factor 2 of each other (Sterbenz), and the rounding of the quotient d / mb put back by
// its remainder, which the fma gives exactly. What is left is the error of log1p (at most a unit
// of ln m) and the roundings of the sums: 1.5 units of the result at most.
Real LogRatio(Real now, Real before) {
  int now_exponent = 0;
  int before_exponent = 0;
  Real now_mantissa = std::frexp(now, &now_exponent);
  Real before_mantissa = std::frexp(before, &before_exponent);
  int k = now_exponent - before_exponent;
  if (k > 0 && now_mantissa < before_mantissa) {
    now_mantissa *= 2.0;
    --k;
  } else if (k < 0 && now_mantissa > before_mantissa) {
    before_mantissa *= 2.0;
    ++k;
  }
  const Real difference = now_mantissa - before_mantissa;
  const Real quotient = difference / before_mantissa;
  const Real remainder = std::fma(-quotient, before_mantissa, difference);
  const Real log_mantissa = std::log1p(quotient) + remainder / before_mantissa / (1.0 + quotient);
  if (k == 0) return log_mantissa;
  const Real exponents = static_cast<Real>(k);
  return exponents * kLn2High + (exponents * kLn2Low + log_mantissa);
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

// A sum of doubles with its rounding errors kept aside (Neumaier), so that values may be added to
// it and taken from it again without the sum drifting.
class CompensatedSum {
 public:
  void Add(Real v) {
    const Real t = sum_ + v;
    compensation_ += std::fabs(sum_) >= std::fabs(v) ? (sum_ - t) + v : (v - t) + sum_;
    sum_ = t;
  }
  Real Value() const { return sum_ + compensation_; }
  bool Finite() const { return std::isfinite(sum_) && std::isfinite(compensation_); }

 private:
  Real sum_ = 0.0;
  Real compensation_ = 0.0;
};

// The number of terms up to which each average is summed term by term, as the DOS program's
// largest number of terms allowed; beyond it a running sum moves along the series.
constexpr int kTermsSummedEach = 25;

// The average of x(i - h) ... x(i + h) of MovingAverage, summed term by term; empty when a term is
// missing or outside the data set.
std::optional<Real> AverageAt(int i, int terms, int half, bool even, int observations, const Column& x) {
  Real sum = 0.0;
  for (int j = i - half; j <= i + half; ++j) {
    if (!Present(x, j, observations)) return std::nullopt;
    sum += even && (j == i - half || j == i + half) ? x.value(j) / 2.0 : x.value(j);
  }
  return sum / static_cast<Real>(terms);
}

// The averages of many terms: a compensated running sum of the inner terms (weight 1) that are
// present, and the number of missing ones among them, updated as the span moves one observation on, so that each
// result costs the same whatever the number of terms. Where the running sum is no longer finite,
// each result is summed term by term instead.
void RunningAverages(int terms, int half, bool even, int observations, const Column& x, Column& r) {
  const int inner = even ? half - 1 : half;  // the inner terms of result i: i - inner ... i + inner
  CompensatedSum sum;
  std::int64_t missing = 0;
  bool running = false;
  for (int i = 1; i <= observations; ++i) {
    if (i - half < 1 || i + half > observations) {
      r.set_missing(i);
      continue;
    }
    if (!running) {
      sum = CompensatedSum();
      missing = 0;
      for (int j = i - inner; j <= i + inner; ++j) {
        if (x.is_missing(j)) {
          ++missing;
        } else {
          sum.Add(x.value(j));
        }
      }
      running = true;
    } else {
      const int leaving = i - inner - 1;
      const int entering = i + inner;
      if (x.is_missing(leaving)) {
        --missing;
      } else {
        sum.Add(-x.value(leaving));
      }
      if (x.is_missing(entering)) {
        ++missing;
      } else {
        sum.Add(x.value(entering));
      }
    }
    const bool outer_present = !even || (!x.is_missing(i - half) && !x.is_missing(i + half));
    if (missing != 0 || !outer_present) {
      r.set_missing(i);
    } else if (!sum.Finite()) {
      const std::optional<Real> average = AverageAt(i, terms, half, even, observations, x);
      r.set(i, *average);
      running = false;
    } else {
      const Real outer = even ? (x.value(i - half) + x.value(i + half)) / 2.0 : 0.0;
      r.set(i, (sum.Value() + outer) / static_cast<Real>(terms));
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
  if (terms > kTermsSummedEach) {
    RunningAverages(terms, half, even, observations, x, r);
    return;
  }
  for (int i = 1; i <= observations; ++i) {
    const std::optional<Real> average =
        terms >= 1 ? AverageAt(i, terms, half, even, observations, x) : std::optional<Real>();
    if (average) {
      r.set(i, *average);
    } else {
      r.set_missing(i);
    }
  }
}

}  // namespace

std::optional<Refusal> LdiffTest(const Transformation&, const Column&, int observations, const Column& source) {
  return NonPositiveObservation(observations, source);
}

std::optional<Refusal> PchngTest(const Transformation& t, const Column&, int observations, const Column& source) {
  return NearZeroBaseOfChange(t.IntegerParameter, observations, source);
}

std::optional<Refusal> RebasTest(const Transformation& t, const Column&, int observations, const Column& source) {
  return BadIndexBase(t.IntegerParameter, observations, source);
}

// Each series word computes from a copy of its source of its own, so that a result written into
// `source` is never read as an input; the operand stays as it was.
void ComputeLdiff(const Transformation& t, Column&, int observations, Column& source) {
  const Column x = source;
  AtLag(t.IntegerParameter, observations, x, source, [](Real now, Real before) { return LogRatio(now, before); });
}

void ComputePchng(const Transformation& t, Column&, int observations, Column& source) {
  const Column x = source;
  AtLag(t.IntegerParameter, observations, x, source,
        [](Real now, Real before) { return 100.0 * (now - before) / before; });
}

void ComputeSdiff(const Transformation& t, Column&, int observations, Column& source) {
  const Column x = source;
  AtLag(t.IntegerParameter, observations, x, source, [](Real now, Real before) { return now - before; });
}

void ComputeRebas(const Transformation& t, Column&, int observations, Column& source) {
  const Column x = source;
  Rebase(t.IntegerParameter, observations, x, source);
}

void ComputeMovav(const Transformation& t, Column&, int observations, Column& source) {
  const Column x = source;
  MovingAverage(t.IntegerParameter, observations, x, source);
}

}  // namespace morvalix
