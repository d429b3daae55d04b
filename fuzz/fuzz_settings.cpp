// libFuzzer target: any bytes as the settings file. The reader takes only a
// JSON object of integers; whatever it accepts must write back as a file
// that it reads again to the same values.
#include "SettingsStore.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto values = engine::SettingsStore::parse(text, &error);
    if (!values) {
        if (error.empty()) std::abort();
        return 0;
    }
    // The store saves what it holds as JSON; that file must load again.
    // (dump throws on a key that is not UTF-8, and the store does not catch
    // it: the reader must never let one in.)
    const std::string saved = nlohmann::json(*values).dump(2);
    const auto again = engine::SettingsStore::parse(saved, &error);
    if (!again || *again != *values) std::abort();
    return 0;
}
