/*
 * Turns the text of a property list into a ParticleConfig, or into nothing plus a reason.
 * parseParticleConfig checks the encoding, has pugixml build a tree, then walks the children of
 * the dictionary and pairs each key with the value element after it. apply routes a pair to its
 * field, by name or through the two tables of member pointers, and bounds the number as it is
 * stored. sanitise runs once after the last pair, for the limits particular to a few fields. Bad
 * encoding, bad XML or an absent dictionary fails the whole parse, while an odd entry leaves its
 * field as it was.
 */
#include "engine/ParticleConfig.h"

#include "engine/DecimalText.h"
#include "engine/Limits.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace engine {

namespace {

// NaN is tested first because std::clamp would hand it back unchanged. The clamp is done in
// double, so an infinity or a value beyond float's range is already bounded when it is narrowed.
float clampValue(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<float>(std::clamp(v, -static_cast<double>(kLargestParticleNumber),
                                         static_cast<double>(kLargestParticleNumber)));
}

// Decodes each sequence to its code point, because a well-formed bit pattern can still be an
// overlong form, a surrogate or a value past 0x10FFFF. Empty text passes.
bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A stray continuation byte (0x80 to 0xBF) or a lead byte from 0xF8 up starts no
            // sequence.
            return false;
        }
        // The lead and its extra bytes must all fit before s[i + k] is read: a three-byte lead
        // with two bytes left gives 2 <= 2 and is refused.
        if (s.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by extra, the least code point that needs that length. The bytes C0 80 decode to
        // 0 with extra 1, which is below 0x80, so they are refused.
        static constexpr std::uint32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// A <real> or <integer> value; nothing when the text is not a number.
std::optional<double> parseNumber(const char* text) {
    std::string_view s(text);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    // from_chars takes no leading plus sign.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    // from_chars ignores the locale, unlike strtod: a "0.5" is 0.5 everywhere.
    auto [end, ec] = fromChars(s.data(), s.data() + s.size(), v);
    // On this error from_chars leaves v unset, so the size is read from the text: "1e-400" gives 0
    // and "-1e400" gives -HUGE_VAL.
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is 0; too big is clamped later like any huge value.
        bool tiny = s.find("e-") != std::string_view::npos || s.find("E-") != std::string_view::npos;
        if (tiny) return 0.0;
        return s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    // The number must use up the whole trimmed text, so "12abc" is no number rather than 12.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// The value element of one key, as a number: <real>, <integer>, <true/>,
// <false/>. Anything else (a string, a nested dict) is the wrong type.
std::optional<double> numberOf(const pugi::xml_node& value) {
    std::string_view type = value.name();
    if (type == "real" || type == "integer") return parseNumber(value.child_value());
    if (type == "true") return 1.0;
    if (type == "false") return 0.0;
    return std::nullopt;
}

struct FloatKey {
    const char* name;
    float ParticleConfig::*field;
};

// Names are compared whole and with their case, so the order here is free. A new float field stays
// at its default until it has a row.
constexpr FloatKey kFloatKeys[] = {
    {"maxParticles", &ParticleConfig::maxParticles},
    {"particleLifespan", &ParticleConfig::particleLifespan},
    {"particleLifespanVariance", &ParticleConfig::particleLifespanVariance},
    {"duration", &ParticleConfig::duration},
    {"sourcePositionVariancex", &ParticleConfig::sourcePositionVariancex},
    {"sourcePositionVariancey", &ParticleConfig::sourcePositionVariancey},
    {"angle", &ParticleConfig::angle},
    {"angleVariance", &ParticleConfig::angleVariance},
    {"speed", &ParticleConfig::speed},
    {"speedVariance", &ParticleConfig::speedVariance},
    {"gravityx", &ParticleConfig::gravityx},
    {"gravityy", &ParticleConfig::gravityy},
    {"radialAcceleration", &ParticleConfig::radialAcceleration},
    {"radialAccelVariance", &ParticleConfig::radialAccelVariance},
    {"tangentialAcceleration", &ParticleConfig::tangentialAcceleration},
    {"tangentialAccelVariance", &ParticleConfig::tangentialAccelVariance},
    {"maxRadius", &ParticleConfig::maxRadius},
    {"maxRadiusVariance", &ParticleConfig::maxRadiusVariance},
    {"minRadius", &ParticleConfig::minRadius},
    {"rotatePerSecond", &ParticleConfig::rotatePerSecond},
    {"rotatePerSecondVariance", &ParticleConfig::rotatePerSecondVariance},
    {"startParticleSize", &ParticleConfig::startParticleSize},
    {"startParticleSizeVariance", &ParticleConfig::startParticleSizeVariance},
    {"finishParticleSize", &ParticleConfig::finishParticleSize},
    {"finishParticleSizeVariance", &ParticleConfig::finishParticleSizeVariance},
    {"rotationStart", &ParticleConfig::rotationStart},
    {"rotationStartVariance", &ParticleConfig::rotationStartVariance},
    {"rotationEnd", &ParticleConfig::rotationEnd},
    {"rotationEndVariance", &ParticleConfig::rotationEndVariance},
};

struct ColorKey {
    const char* prefix; // followed by Red, Green, Blue or Alpha
    ParticleColor ParticleConfig::*field;
};

constexpr ColorKey kColorKeys[] = {
    {"startColor", &ParticleConfig::startColor},
    {"startColorVariance", &ParticleConfig::startColorVariance},
    {"finishColor", &ParticleConfig::finishColor},
    {"finishColorVariance", &ParticleConfig::finishColorVariance},
};

// The pointer leads into c itself, so writing through it changes the config. Null means the suffix
// names no channel.
float* colorChannel(ParticleColor& c, std::string_view channel) {
    if (channel == "Red") return &c.r;
    if (channel == "Green") return &c.g;
    if (channel == "Blue") return &c.b;
    if (channel == "Alpha") return &c.a;
    return nullptr;
}

// Both bounds are exact in double and fit a 32-bit int, so the cast is defined; it drops any
// fraction.
int toInt(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Stores one key's value; unknown keys and values of the wrong type are
// skipped, so one odd entry does not spoil the whole effect.
void apply(ParticleConfig& config, std::string_view key, const pugi::xml_node& value) {
    // Handled before numberOf, which would reject a string element.
    if (key == "textureFileName") {
        if (std::string_view(value.name()) == "string") config.textureFileName = value.child_value();
        return;
    }
    auto number = numberOf(value);
    if (!number) return;
    double v = *number;
    if (key == "emitterType") {
        // Only exactly 1 selects radial; 2 or 1.5 falls back to gravity.
        config.emitterType = (v == 1) ? 1 : 0;
        return;
    }
    if (key == "blendFuncSource") {
        config.blendFuncSource = toInt(v);
        return;
    }
    if (key == "blendFuncDestination") {
        config.blendFuncDestination = toInt(v);
        return;
    }
    for (const auto& entry : kFloatKeys) {
        if (key == entry.name) {
            config.*entry.field = clampValue(v);
            return;
        }
    }
    // The longest matching prefix: "startColorVariance" before "startColor".
    const ColorKey* best = nullptr;
    // For "startColorVarianceRed" both prefixes match; 18 characters beat 10 and leave "Red". The
    // shorter one would leave "VarianceRed", which is no channel.
    for (const auto& entry : kColorKeys) {
        std::string_view prefix(entry.prefix);
        if (key.substr(0, prefix.size()) == prefix && (!best || prefix.size() > std::strlen(best->prefix)))
            best = &entry;
    }
    if (best) {
        if (float* channel = colorChannel(config.*best->field, key.substr(std::strlen(best->prefix))))
            *channel = clampValue(v);
    }
}

// ParticleEffect relies on these bounds: it reserves maxParticles slots up front, and its longest
// life is lifespan plus variance, which holds only for a variance that is not negative. A
// maxParticles of 12.7 becomes 12.
void sanitise(ParticleConfig& c) {
    c.maxParticles = std::floor(std::clamp(c.maxParticles, 0.0f, kMostParticles));
    c.particleLifespan = std::max(c.particleLifespan, 0.0f);
    c.particleLifespanVariance = std::abs(c.particleLifespanVariance);
    // Every negative duration means endless, as -1 does.
    if (c.duration < 0) c.duration = -1;
}

} // namespace

std::optional<ParticleConfig> parseParticleConfig(std::string_view xml, std::string* error) {
    // error may be null; it is written only on failure.
    auto fail = [&](std::string why) -> std::optional<ParticleConfig> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!isValidUtf8(xml)) return fail("not valid UTF-8");
    pugi::xml_document doc;
    // pugixml parses without recursion, so deep nesting costs memory, not stack.
    pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return fail(std::string("XML error at byte ") + std::to_string(parsed.offset) + ": " +
                    parsed.description());
    // In pugixml, child() on a null node gives a null node, so this one test also covers an absent
    // plist.
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) return fail("no <plist><dict> in the file");

    ParticleConfig config;
    // Keys and values alternate; a later duplicate key wins.
    for (pugi::xml_node node = dict.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element || std::string_view(node.name()) != "key") continue;
        pugi::xml_node value = node.next_sibling();
        // Comments or stray text may stand between a key and its value.
        while (value && value.type() != pugi::node_element)
            value = value.next_sibling();
        if (!value) break;
        // The loop then steps on to that second key, which still gets its own value: angle, speed,
        // 5 skips angle and sets speed to 5.
        if (std::string_view(value.name()) == "key") continue; // a key without a value
        apply(config, node.child_value(), value);
        node = value;
    }
    sanitise(config);
    return config;
}

} // namespace engine
