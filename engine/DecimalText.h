// Numbers as text, the same in every build. Where the C++ library has no
// floating-point to_chars and from_chars (the web build's), the C library's
// exact printf and strtod give the very same results.
#pragma once

#include <charconv>

namespace engine {

// A float as the trace shows it: the shortest decimal that reads back as the
// same float (0.1f is 0.1, not 0.10000000149011612), as the double that JSON
// then prints: what to_chars writes, read back as a double.
double shortestDecimal(float value);

// std::from_chars for a double in its plain form: the longest number at
// `first` (an optional '-', digits with an optional point, an optional
// exponent; or inf, infinity, nan), the locale never asked. Out of range
// either way leaves `value` as it was.
std::from_chars_result fromChars(const char* first, const char* last, double& value);

// The C library's roads, in every build: the web build takes them, the
// tests hold them to the native to_chars and from_chars.
double shortestDecimalByPrintf(float value);
std::from_chars_result fromCharsByStrtod(const char* first, const char* last, double& value);

} // namespace engine
