#include "engine/Numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

// Digits, signs, points and exponents only: what strtod would take beyond that (spaces,
// hexadecimal, "inf", "nan") is refused before it is read.
bool plainDecimal(std::string_view text) {
    if (text.empty() || text.front() == '+') return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
    return true;
}

template <class T, class Read>
bool parse(std::string_view text, T& value, Read read) {
    if (!plainDecimal(text)) return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const T parsed = read(copy.c_str(), &end);
    if (errno == ERANGE || end != copy.c_str() + copy.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace

bool parseDecimal(std::string_view text, double& value) {
    return parse(text, value, [](const char* s, char** end) { return std::strtod(s, end); });
}

bool parseDecimal(std::string_view text, float& value) {
    return parse(text, value, [](const char* s, char** end) { return std::strtof(s, end); });
}

double shortestDecimal(float value) {
    if (!std::isfinite(value)) return value;
    char text[32];
    // The fewest significant digits that read back as the same float; nine always do.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return std::strtod(text, nullptr);
}

}  // namespace engine
