// libFuzzer target: any bytes as the settings file. The reader takes only a
// JSON object of integers, the launch the integers of any JSON object;
// whatever either keeps must write back as a file that reads again to the
// same values.
#include "engine/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    // Whatever integers the launch keeps from a damaged file are written
    // back at once: they too must load again as they were.
    if (const auto found = engine::SettingsStore::scan(text, &error, size / 2)) {
        const auto kept = engine::SettingsStore::parse(nlohmann::json(found->values).dump(), &error);
        if (!kept || *kept != found->values) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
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
