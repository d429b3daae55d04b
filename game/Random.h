// One unsigned 32-bit random number per call. The C library's arc4random
// where it has one (glibc from 2.36, the BSDs, Apple, Android); elsewhere a
// generator seeded once from the system's entropy source stands in for it.
#pragma once

#include <cstdint>

std::uint32_t arc4randomNumber();
