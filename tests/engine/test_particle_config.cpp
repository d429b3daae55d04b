// Reading ".plist" particle files: the keys the effects use, and files that
// are broken in every way a file can be broken.
#include "engine/ParticleConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::parseParticleConfig;

namespace {

// These tests wrap small pieces of XML in a complete property list, parse them, and look at the
// resulting configuration. They separate two kinds of trouble: a document that is broken as a
// whole gives no configuration and a reason, while an odd value inside a sound document is clamped
// or skipped and the rest is still read. The helpers escape nothing, so a test can put malformed
// text straight into the document.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           entries + "</dict></plist>\n";
}

// The value is text, not a number, so that cases such as "nan", "1e999" or "fast" can be written.
std::string real(const char* key, const char* value) {
    return std::string("<key>") + key + "</key><real>" + value + "</real>";
}

} // namespace

TEST(ParticleConfig, ReadsTheKeysOfAnEffect) {
    // The unknown key at the end must not make the parser refuse the file. Null is passed for the
    // error text, which callers may leave out.
    auto config = parseParticleConfig(
        plist(real("maxParticles", "120") + real("particleLifespan", "1.5") + real("duration", "-1") +
              "<key>emitterType</key><integer>1</integer>" + real("maxRadius", "80") +
              real("rotatePerSecond", "-45.5") + real("startColorRed", "0.25") +
              real("startColorVarianceAlpha", "0.5") + real("finishColorBlue", "1") +
              real("finishColorVarianceGreen", "0.125") + real("gravityy", "-300") +
              "<key>blendFuncSource</key><integer>770</integer>"
              "<key>blendFuncDestination</key><integer>1</integer>"
              "<key>textureFileName</key><string>star.png</string>"
              "<key>unknownKey</key><real>5</real>"),
        nullptr);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->maxParticles, 120);
    EXPECT_FLOAT_EQ(config->particleLifespan, 1.5f);
    EXPECT_EQ(config->duration, -1);
    EXPECT_EQ(config->emitterType, 1);
    EXPECT_EQ(config->maxRadius, 80);
    EXPECT_FLOAT_EQ(config->rotatePerSecond, -45.5f);
    EXPECT_FLOAT_EQ(config->startColor.r, 0.25f);
    EXPECT_FLOAT_EQ(config->startColorVariance.a, 0.5f);
    EXPECT_FLOAT_EQ(config->finishColor.b, 1);
    EXPECT_FLOAT_EQ(config->finishColorVariance.g, 0.125f);
    EXPECT_EQ(config->startColor.a, 0); // absent keys are 0
    EXPECT_EQ(config->gravityy, -300);
    EXPECT_EQ(config->blendFuncSource, 770);
    EXPECT_EQ(config->blendFuncDestination, 1);
    EXPECT_EQ(config->textureFileName, "star.png");
}

TEST(ParticleConfig, BrokenFilesAreRefusedWithAReason) {
    const std::string good = plist(real("maxParticles", "10"));
    struct Case {
        const char* name;
        std::string text;
    };
    // The two UTF-8 cases fail differently: C3 must be followed by a continuation byte and 28 is
    // not one, while C0 AF spells "/" in two bytes where one is required.
    const Case cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"not XML", "maxParticles = 10"},
        {"no plist", "<dict><key>maxParticles</key><real>1</real></dict>"},
        {"plist without dict", "<plist><array/></plist>"},
        {"invalid UTF-8", plist("<key>textureFileName</key><string>st\xc3\x28r.png</string>")},
        {"overlong UTF-8", plist("<key>textureFileName</key><string>\xc0\xaf.png</string>")},
        {"unclosed tag", plist("<key>maxParticles<real>1</real>")},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a reason left by an earlier one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(parseParticleConfig(c.text, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(ParticleConfig, OddValuesAreClampedOrSkipped) {
    struct Case {
        const char* name;
        std::string entries;
        // A pointer to member lets one table check different fields. It fits only float fields,
        // and the capacity is one of them although it holds whole numbers.
        float engine::ParticleConfig::*field;
        float expected;
    };
    using PC = engine::ParticleConfig;
    // Each kind of field has its own limits: a speed of infinity becomes 1e6, a capacity of 1e12
    // becomes 10000 and 7.9 is cut to 7, and a duration of -7 becomes -1. Where a key has no value
    // or a value no key, the stray element is dropped and the pair after it must still be read.
    const Case cases[] = {
        {"NaN is 0", real("speed", "nan"), &PC::speed, 0},
        {"infinity is clamped", real("speed", "inf"), &PC::speed, 1e6f},
        {"minus infinity is clamped", real("gravityx", "-inf"), &PC::gravityx, -1e6f},
        {"out of double range", real("speed", "1e999"), &PC::speed, 1e6f},
        {"too small for a double", real("speed", "1e-999"), &PC::speed, 0},
        {"huge capacity is capped", real("maxParticles", "1e12"), &PC::maxParticles, 10000},
        {"negative capacity", real("maxParticles", "-5"), &PC::maxParticles, 0},
        {"fractional capacity", real("maxParticles", "7.9"), &PC::maxParticles, 7},
        {"negative life", real("particleLifespan", "-2"), &PC::particleLifespan, 0},
        {"any negative duration is endless", real("duration", "-7"), &PC::duration, -1},
        {"integer element", "<key>speed</key><integer>42</integer>", &PC::speed, 42},
        {"spaces around the number", real("speed", "  12.5\n"), &PC::speed, 12.5f},
        {"number as string is the wrong type", "<key>speed</key><string>9</string>", &PC::speed, 0},
        {"nested dict is the wrong type", "<key>speed</key><dict><key>a</key><real>1</real></dict>",
         &PC::speed, 0},
        {"not a number", real("speed", "fast"), &PC::speed, 0},
        {"duplicate key, last wins", real("speed", "1") + real("speed", "2"), &PC::speed, 2},
        {"key without a value", "<key>angle</key>" + real("speed", "3"), &PC::speed, 3},
        {"value without a key", "<real>99</real>" + real("speed", "4"), &PC::speed, 4},
        {"true is 1", "<key>speed</key><true/>", &PC::speed, 1},
    };
    for (const auto& c : cases) {
        auto config = parseParticleConfig(plist(c.entries), nullptr);
        ASSERT_TRUE(config) << c.name;
        // Compared exactly, since the expected numbers are those the limits and conversions should
        // give, with no tolerance needed.
        EXPECT_EQ((*config).*c.field, c.expected) << c.name;
    }
}

TEST(ParticleConfig, DeepNestingNeitherCrashesNorHides) {
    // Deep enough that a parser or a destructor calling itself once a level could run out of
    // stack.
    const int depth = 200000;
    std::string deep;
    for (int i = 0; i < depth; ++i)
        deep += "<dict>";
    for (int i = 0; i < depth; ++i)
        deep += "</dict>";
    // The nested value belongs to an unknown key and must be skipped to its matching end, or the
    // capacity after it would be lost.
    auto config = parseParticleConfig(plist("<key>x</key>" + deep + real("maxParticles", "5")), nullptr);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->maxParticles, 5);
    // Truncated inside the nesting: an error, not a crash.
    EXPECT_FALSE(parseParticleConfig(plist(deep.substr(0, deep.size() / 3)), nullptr));
}

TEST(ParticleConfig, WrongTypesForTheWholeNumberKeysAreSkipped) {
    // A value of the wrong type leaves the field at its default, 0 or empty. A real is accepted
    // for a whole number key, but 1e30 does not fit an int and stops at the largest one.
    auto config = parseParticleConfig(plist("<key>emitterType</key><string>radial</string>"
                                            "<key>blendFuncSource</key><real>1e30</real>"
                                            "<key>textureFileName</key><real>3</real>"),
                                      nullptr);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->emitterType, 0);
    EXPECT_EQ(config->blendFuncSource, 2147483647);
    EXPECT_EQ(config->textureFileName, "");
}
