// SHA-256 of a byte string, as 64 lower-case hex digits: the fingerprint the
// determinism tests pin a whole trace by.
#pragma once

#include <string>
#include <string_view>

namespace bwtest {

std::string sha256Hex(std::string_view bytes);

} // namespace bwtest
