#pragma once
// The program's number.

namespace morvalix {

/// The program's floating-point number: every value, parameter and result.
using Real = double;

}  // namespace morvalix
