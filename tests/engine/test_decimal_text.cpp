// Numbers as text: the trace's floats and the script's numbers. The web
// build's C++ library lacks floating-point to_chars and from_chars; its
// printf and strtod road must give what the native build gives, or every
// number of its trace would differ.
#include "engine/DecimalText.h"
#include "tests/engine/DecimalTextCases.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// What the native C++ library makes of a float: to_chars, then from_chars.
double nativeShown(float value) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shown = 0;
    std::from_chars(text, written.ptr, shown);
    return shown;
}

} // namespace

TEST(DecimalText, EveryBuildShowsTheTablesFloatsAlike) {
    for (const decimalcases::FloatCase& c : decimalcases::kFloats) {
        const float value = std::bit_cast<float>(c.bits);
        SCOPED_TRACE(testing::Message() << std::hex << "float bits 0x" << c.bits);
        EXPECT_EQ(bitsOf(nativeShown(value)), bitsOf(c.shown));
        EXPECT_EQ(bitsOf(engine::shortestDecimal(value)), bitsOf(c.shown));
        EXPECT_EQ(bitsOf(engine::shortestDecimalByPrintf(value)), bitsOf(c.shown));
    }
}

// The printf road against to_chars over floats of every size: a stride
// through all finite positive ones, and every power of two with its
// neighbours, where the shortest decimal may lie on the far side.
TEST(DecimalText, ThePrintfRoadMatchesToCharsAcrossTheFloats) {
    int checked = 0;
    auto check = [&](float value) {
        ++checked;
        const double expected = nativeShown(value);
        const double got = engine::shortestDecimalByPrintf(value);
        if (bitsOf(got) != bitsOf(expected)) {
            ADD_FAILURE() << "float " << std::hexfloat << value << ": printf road " << got << ", to_chars "
                          << expected;
            return false;
        }
        const double negated = engine::shortestDecimalByPrintf(-value);
        if (bitsOf(negated) != bitsOf(-expected)) {
            ADD_FAILURE() << "float " << std::hexfloat << -value << ": printf road " << negated;
            return false;
        }
        return true;
    };
    constexpr std::uint32_t kInfinity = 0x7f800000;
    for (std::uint32_t bits = 1; bits < kInfinity; bits += 40009)
        if (!check(std::bit_cast<float>(bits))) return;
    for (int e = std::numeric_limits<float>::min_exponent - 24; e < std::numeric_limits<float>::max_exponent;
         ++e) {
        const float power = std::ldexp(1.0f, e);
        for (float v : {std::nextafter(power, 0.0f), power, std::nextafter(power, INFINITY)})
            if (std::isfinite(v) && !check(v)) return;
    }
    EXPECT_GT(checked, 50000);
}

TEST(DecimalText, InfinityAndNotANumberPassThrough) {
    EXPECT_EQ(engine::shortestDecimalByPrintf(INFINITY), INFINITY);
    EXPECT_EQ(engine::shortestDecimalByPrintf(-INFINITY), -INFINITY);
    EXPECT_TRUE(std::isnan(engine::shortestDecimalByPrintf(NAN)));
}

TEST(DecimalText, EveryBuildReadsTheTablesWordsAlike) {
    for (const decimalcases::WordCase& c : decimalcases::kWords) {
        SCOPED_TRACE(std::string("word '") + c.word + "'");
        const char* end = c.word + std::strlen(c.word);
        using Reader = std::from_chars_result (*)(const char*, const char*, double&);
        const Reader native = [](const char* first, const char* last, double& value) {
            return std::from_chars(first, last, value);
        };
        for (const Reader read : {native, Reader(&engine::fromChars), Reader(&engine::fromCharsByStrtod)}) {
            double value = decimalcases::kUntouched;
            const std::from_chars_result result = read(c.word, end, value);
            EXPECT_EQ(result.ptr - c.word, c.length);
            EXPECT_EQ(result.ec, c.error);
            EXPECT_EQ(bitsOf(value), bitsOf(c.value));
        }
    }
}

TEST(DecimalText, NotANumberIsReadAsFromCharsReadsIt) {
    for (const char* word : {"nan", "NaN", "-nan", "nan(1a)", "nan(", "nanx"}) {
        SCOPED_TRACE(word);
        const char* end = word + std::strlen(word);
        double expected = 0;
        double got = 0;
        const auto native = std::from_chars(word, end, expected);
        const auto fallback = engine::fromCharsByStrtod(word, end, got);
        EXPECT_EQ(fallback.ptr, native.ptr);
        EXPECT_EQ(fallback.ec, native.ec);
        EXPECT_TRUE(std::isnan(got));
        EXPECT_EQ(std::signbit(got), std::signbit(expected));
    }
}
