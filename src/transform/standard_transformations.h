#pragma once
// The nine transformations of every run: the tests, counts and computations that their rows of the
// command table name. A result with a missing input is missing.

#include <optional>

#include "model/workspace.h"
#include "transform/refusal.h"
#include "transform/transformation.h"

namespace morvalix {

/// LOGAE and LOGAR: a present observation of 0 or less.
std::optional<Refusal> LogarithmTest(const Transformation& t, const Column& operand, int observations,
                                     const Column& source);
/// POWER: a negative power of a near-zero observation, or a result beyond exp(+-RangeLimit).
std::optional<Refusal> PowerTest(const Transformation& t, const Column& operand, int observations,
                                 const Column& source);
/// ROOTS: every negative observation first, then the tests of the power 1 / root.
std::optional<Refusal> RootTest(const Transformation& t, const Column& operand, int observations, const Column& source);
/// SCALE: a result beyond exp(+-RangeLimit).
std::optional<Refusal> ScaleTest(const Transformation& t, const Column& operand, int observations,
                                 const Column& source);
/// MULTI: a product beyond exp(+-RangeLimit).
std::optional<Refusal> ProductTest(const Transformation& t, const Column& operand, int observations,
                                   const Column& source);
/// DEFLA, from the last observation down: a deflator below DeflatorNearZero in magnitude, or a
/// result beyond exp(+-RangeLimit).
std::optional<Refusal> DeflationTest(const Transformation& t, const Column& operand, int observations,
                                     const Column& source);

/// DIFFE: fewer valid differences than the number of variables plus 2.
std::optional<Shortfall> DifferenceCount(const Transformation& t, int observations, int variables,
                                         const Column& source);
/// LAGLD: fewer valid observations, less the size of the lag, than the number of variables plus 2.
std::optional<Shortfall> LagCount(const Transformation& t, int observations, int variables, const Column& source);

/// ln x(i).
void ComputeLogarithm(const Transformation& t, Column& operand, int observations, Column& source);
/// ln x(i) / ln a.
void ComputeLogarithmInBase(const Transformation& t, Column& operand, int observations, Column& source);
/// x(i) to the power a (PowerOf).
void ComputePower(const Transformation& t, Column& operand, int observations, Column& source);
/// x(i) to the power 1 / a (PowerOf).
void ComputeRoot(const Transformation& t, Column& operand, int observations, Column& source);
/// s x(i).
void ComputeScale(const Transformation& t, Column& operand, int observations, Column& source);
/// y(i) x(i), y the operand.
void ComputeProduct(const Transformation& t, Column& operand, int observations, Column& source);
/// y(n) / y(i) x(i), y the operand and y(n) its last valid value.
void ComputeDeflation(const Transformation& t, Column& operand, int observations, Column& source);
/// x(i) - x(i - 1), from a copy of the source in `operand`; the first result missing.
void ComputeDifferences(const Transformation& t, Column& operand, int observations, Column& source);
/// x(i - a), from a copy of the source in `operand`: a > 0 a lag, a < 0 a lead.
void ComputeLagOrLead(const Transformation& t, Column& operand, int observations, Column& source);

}  // namespace morvalix
