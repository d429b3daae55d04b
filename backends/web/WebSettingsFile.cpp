#include "backends/web/WebSettingsFile.h"

#if defined(__EMSCRIPTEN__)

#include <emscripten.h>

#include <cstdlib>

namespace {

// The storage can be missing or refuse (a private window, a full quota):
// each call says so instead of throwing into the game.
// 0 nothing there, 1 read (*out holds a malloc'ed UTF-8 copy), 2 more than
// limit bytes, -1 refused. Each UTF-16 unit is at least one byte of UTF-8,
// so a text of more units than the limit is not copied to be measured.
// clang-format off
EM_JS(int, bw_storage_get, (const char* key, double limit, char** out, char** error), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        if (text == null) return 0;
        if (text.length > limit) return 2;
        HEAPU32[out >> 2] = allocateUTF8(text);
        return 1;
    } catch (e) {
        HEAPU32[error >> 2] = allocateUTF8(String(e));
        return -1;
    }
});

EM_JS(int, bw_storage_set, (const char* key, const char* text, char** error), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        HEAPU32[error >> 2] = allocateUTF8(String(e));
        return 0;
    }
});

EM_JS(int, bw_storage_move, (const char* from, const char* to), {
    try {
        const storage = window.localStorage;
        const text = storage.getItem(UTF8ToString(from));
        if (text == null) return 0;
        storage.setItem(UTF8ToString(to), text);
        storage.removeItem(UTF8ToString(from));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

std::string take(char* text) {
    std::string copy = text ? text : "";
    std::free(text);
    return copy;
}

} // namespace

namespace backend::web {

using ReadStatus = engine::SettingsFile::ReadStatus;

WebSettingsFile::WebSettingsFile(std::string key) : key_(std::move(key)), path_("localStorage:" + key_) {}

engine::SettingsFile::ReadResult WebSettingsFile::read(std::size_t limit) {
    ReadResult result;
    char* text = nullptr;
    char* error = nullptr;
    const int got = bw_storage_get(key_.c_str(), static_cast<double>(limit), &text, &error);
    if (got < 0) {
        result.status = ReadStatus::Unreadable;
        result.error = take(error);
        return result;
    }
    if (got == 0) return result;
    if (got == 1) result.text = take(text);
    if (got == 2 || result.text.size() > limit) {
        result.text.clear();
        result.status = ReadStatus::TooLarge;
        return result;
    }
    result.status = ReadStatus::Read;
    return result;
}

bool WebSettingsFile::replace(const std::string& text, std::string* error) {
    // An item is a string: a NUL inside the text would cut it short.
    if (text.find('\0') != std::string::npos) {
        *error = "the text holds a NUL character";
        return false;
    }
    char* why = nullptr;
    if (bw_storage_set(key_.c_str(), text.c_str(), &why)) return true;
    *error = "the browser's storage refused the save: " + take(why);
    return false;
}

std::string WebSettingsFile::keepAside() {
    const std::string aside = key_ + ".corrupt";
    if (!bw_storage_move(key_.c_str(), aside.c_str())) return {};
    return "localStorage:" + aside;
}

} // namespace backend::web

#endif
