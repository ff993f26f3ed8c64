// Decimal numbers read and written the same way on every platform (the web's C++ library has
// no floating-point from_chars or to_chars).
#pragma once
#include <string_view>

namespace engine {

// The whole of `text` as a decimal number ("12", "-0.5", "1e3"): no sign "+", no spaces, no
// hexadecimal, infinity or NaN; false when it does not fit the type.
bool parseDecimal(std::string_view text, double& value);
bool parseDecimal(std::string_view text, float& value);

// `value` as the shortest decimal that reads back as it, read as a double: 0.85f gives 0.85,
// not 0.8500000238418579.
double shortestDecimal(float value);

}  // namespace engine
