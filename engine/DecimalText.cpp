#include "engine/DecimalText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {
namespace {

// The p-digit decimal m × 10^e (m of p digits) when it reads back as value.
bool readsBack(long long m, int e, float value, double* out) {
    char text[40];
    std::snprintf(text, sizeof text, "%llde%d", m, e);
    if (std::strtof(text, nullptr) != value) return false;
    *out = std::strtod(text, nullptr);
    return true;
}

// Case-blind: whether the text at p starts with word.
bool startsWith(const char* p, const char* last, const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(last - p) < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if ((p[i] | 0x20) != word[i]) return false;
    return true;
}

} // namespace

double shortestDecimalByPrintf(float value) {
    if (!std::isfinite(value) || value == 0.0f) return value;
    const float magnitude = std::fabs(value);
    for (int digits = 1; digits <= 9; ++digits) {
        // The nearest decimal of this many digits, exactly rounded.
        char text[40];
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(magnitude));
        long long m = 0;
        const char* c = text;
        for (; *c != 'e'; ++c)
            if (*c != '.') m = m * 10 + (*c - '0');
        int e = std::atoi(c + 1) - (digits - 1);
        double found = 0;
        if (!readsBack(m, e, magnitude, &found)) {
            // Next to a power of two the float's neighbours are not equally
            // far, so the decimal on the float's other side may read back
            // though it is farther; no other of this length can.
            const double nearest = std::strtod(text, nullptr);
            long long power = 1;
            for (int i = 1; i < digits; ++i)
                power *= 10;
            if (nearest < magnitude) {
                ++m;
            } else if (m == power) {
                m = power * 10 - 1;
                --e;
            } else {
                --m;
            }
            if (!readsBack(m, e, magnitude, &found)) continue;
        }
        // to_chars writes whichever of fixed and scientific notation is
        // shorter (fixed on a tie), and in fixed notation a whole number
        // takes as many characters as any of its length: there the closest,
        // the float itself, is written.
        const int leading = e + digits - 1;
        const int scientificLength = digits + (digits > 1 ? 1 : 0) + 4; // d.ddde+XX
        if (leading >= digits - 1 && leading + 1 <= scientificLength) found = magnitude;
        return value < 0 ? -found : found;
    }
    return value; // nine digits always read back
}

double shortestDecimal(float value) {
#if defined(__cpp_lib_to_chars)
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = value;
    std::from_chars(text, written.ptr, shortest);
    return shortest;
#else
    return shortestDecimalByPrintf(value);
#endif
}

std::from_chars_result fromCharsByStrtod(const char* first, const char* last, double& value) {
    // The extent of the number is found here, as from_chars finds it; strtod
    // alone would take a sign '+', spaces and hexadecimal too.
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (startsWith(p, last, "inf") || startsWith(p, last, "nan")) {
        const bool nan = (*p | 0x20) == 'n';
        p += 3;
        if (!nan && startsWith(p, last, "inity")) p += 5;
        if (nan && p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_'))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        const double special = nan ? std::nan("") : HUGE_VAL;
        value = negative ? -special : special;
        return {p, std::errc()};
    }
    bool nonZero = false;
    std::size_t digits = 0;
    auto takeDigits = [&] {
        for (; p != last && *p >= '0' && *p <= '9'; ++p, ++digits)
            if (*p != '0') nonZero = true;
    };
    takeDigits();
    if (p != last && *p == '.') {
        ++p;
        takeDigits();
    }
    if (digits == 0) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* exponentAt = q;
        while (q != last && *q >= '0' && *q <= '9')
            ++q;
        if (q != exponentAt) p = q; // a bare 'e' is not part of the number
    }
    const std::string text(first, p);
    const double read = std::strtod(text.c_str(), nullptr);
    // Beyond the range either way: from_chars leaves the value alone.
    if (std::isinf(read) || (read == 0 && nonZero)) return {p, std::errc::result_out_of_range};
    value = read;
    return {p, std::errc()};
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return fromCharsByStrtod(first, last, value);
#endif
}

} // namespace engine
