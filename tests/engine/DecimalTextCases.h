// The numbers-as-text cases that every build must agree on: the native
// build's to_chars and from_chars gave each expected value. The engine tests
// check them natively; the web build runs them under node.
#pragma once

#include <cstdint>
#include <limits>
#include <system_error>

namespace decimalcases {

struct FloatCase {
    std::uint32_t bits; // the float
    double shown;       // what the trace shows for it
};

// Fractions that print long as doubles, whole numbers past 2^24 (written
// whole in fixed notation), the smallest and largest floats, powers of two
// (whose neighbours are not equally far) and the clock's steps.
inline constexpr FloatCase kFloats[] = {
    {0x3dcccccd, 0.1},           {0x3eaaaaab, 0.33333334}, {0x3e99999a, 0.3},
    {0x3f2aaaab, 0.6666667},     {0x00000001, 1e-45},      {0x00800000, 1.1754944e-38},
    {0x7f7fffff, 3.4028235e+38}, {0x4b800000, 16777216},   {0x4c000b2c, 33565872},
    {0x4c0012f6, 33573848},      {0x501502f9, 1e+10},      {0x47f12065, 123456.79},
    {0x3f000000, 0.5},           {0x44800000, 1024},       {0x44400000, 768},
    {0x3c888889, 0.016666668},   {0x006ce3ee, 1e-38},      {0x0d800000, 7.888609e-31},
    {0x6c800000, 1.2379401e+27}, {0x3d99999a, 0.075},      {0x34000000, 1.1920929e-07},
    {0x42055555, 33.333332},     {0xc0200000, -2.5},       {0x3727c5ac, 1e-05},
    {0x15ae43fd, 7.038531e-26},  {0x80000000, -0.0},       {0x00000000, 0.0},
};

// What from_chars reads of a word: how many characters, its error, and the
// value it leaves (kUntouched: the one it was given).
struct WordCase {
    const char* word;
    int length;
    std::errc error;
    double value;
};

inline constexpr double kUntouched = -7;
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The plain forms read, their longest prefix taken, and the rest refused.
inline constexpr WordCase kWords[] = {
    {"0", 1, std::errc(), 0},
    {"-0", 2, std::errc(), -0.0},
    {"1", 1, std::errc(), 1},
    {"-1.5", 4, std::errc(), -1.5},
    {"2e3", 3, std::errc(), 2000},
    {"2E-3", 4, std::errc(), 0.002},
    {".5", 2, std::errc(), 0.5},
    {"5.", 2, std::errc(), 5},
    {"00012.500", 9, std::errc(), 12.5},
    {"0.016666666666666666", 20, std::errc(), 0.016666666666666666},
    {"86400", 5, std::errc(), 86400},
    {"123456789012345678901234567890", 30, std::errc(), 1.2345678901234568e+29},
    {"4.9e-324", 8, std::errc(), 4.9406564584124654e-324},
    {"2.5e-320", 8, std::errc(), 2.4999721679567075e-320},
    {"1.7976931348623157e308", 22, std::errc(), 1.7976931348623157e+308},
    {"1e", 1, std::errc(), 1},
    {"1e+", 1, std::errc(), 1},
    {"+1", 0, std::errc::invalid_argument, kUntouched},
    {"0x10", 1, std::errc(), 0},
    {" 1", 0, std::errc::invalid_argument, kUntouched},
    {"1 ", 1, std::errc(), 1},
    {"inf", 3, std::errc(), kInfinity},
    {"-infinity", 9, std::errc(), -kInfinity},
    {"1e400", 5, std::errc::result_out_of_range, kUntouched},
    {"-1e400", 6, std::errc::result_out_of_range, kUntouched},
    {"1e-400", 6, std::errc::result_out_of_range, kUntouched},
    {"1..2", 2, std::errc(), 1},
    {"-", 0, std::errc::invalid_argument, kUntouched},
    {".", 0, std::errc::invalid_argument, kUntouched},
    {"e5", 0, std::errc::invalid_argument, kUntouched},
    {"1e5x", 3, std::errc(), 100000},
    {"", 0, std::errc::invalid_argument, kUntouched},
    {"0.5e-3 ", 6, std::errc(), 0.00050000000000000001},
};

} // namespace decimalcases
