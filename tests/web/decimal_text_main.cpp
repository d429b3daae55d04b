// The numbers-as-text table under node: the web build's C library road must
// give the values the native build's to_chars and from_chars gave.
#include "engine/DecimalText.h"
#include "tests/engine/DecimalTextCases.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// This C++ library has no std::bit_cast.
template <typename To, typename From> To bitsAs(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    // Copying the bytes keeps the exact bit pattern, where a cast would convert the value.
    std::memcpy(&to, &from, sizeof to);
    return to;
}

} // namespace

// Goes through both tables to the end, printing a line for each mismatch, so one run shows them
// all.
int main() {
    int passed = 0;
    int failed = 0;
    for (const decimalcases::FloatCase& c : decimalcases::kFloats) {
        const double shown = engine::shortestDecimal(bitsAs<float>(c.bits));
        // Compared as bits, 0.0 and -0.0 differ, and a NaN can equal itself.
        if (bitsAs<std::uint64_t>(shown) == bitsAs<std::uint64_t>(c.shown)) {
            ++passed;
        } else {
            ++failed;
            std::printf("float bits 0x%08x: shown %.17g, native %.17g\n", static_cast<unsigned>(c.bits),
                        shown, c.shown);
        }
    }
    for (const decimalcases::WordCase& c : decimalcases::kWords) {
        // Starts from a known value, so the comparison with c.value also covers a read that stores
        // nothing.
        double value = decimalcases::kUntouched;
        const std::from_chars_result read = engine::fromChars(c.word, c.word + std::strlen(c.word), value);
        // The end position, the error code and the value must all agree; the right number with the
        // wrong length read still fails.
        if (read.ptr - c.word == c.length && read.ec == c.error &&
            bitsAs<std::uint64_t>(value) == bitsAs<std::uint64_t>(c.value)) {
            ++passed;
        } else {
            ++failed;
            std::printf("word '%s': %d characters read, value %.17g\n", c.word,
                        static_cast<int>(read.ptr - c.word), value);
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // The exit status tells the caller whether anything failed.
    return failed == 0 ? 0 : 1;
}
