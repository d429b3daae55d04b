// The game's behaviour, pinned: the whole trace of the autoplay through the
// ten cases and of one monkey seed, by SHA-256. The same binary, build type
// or machine gives the same bytes every time, since the game counts its time
// in frames. A changed hash is a change to what the game does: pin the new
// one only on purpose, in a commit that says why.
//
// BW_PINNED_BINARY runs the same checks on another build of the game; CI
// checks the optimised build with them.
#include "Harness.h"
#include "Sha256.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using bwtest::Harness;
using bwtest::RunResult;

namespace {

struct PinnedRun {
    const char* name;
    std::vector<std::string> args;
    const char* traceSha256;
};

const std::vector<PinnedRun>& pinnedRuns() {
    static const std::vector<PinnedRun> runs = {
        {"autoplay of the ten cases",
         {"--autoplay"},
         "4d62396305480fc126720ae31bbe5628d90f408ee23cc73eddddf13f46b4a1bd"},
        {"monkey, seed 7",
         {"--monkey", "3000", "--seed", "7"},
         "867821d4004e253fb502642a6c5cda8b562a0b1eddc684e5cd4d2ef0bd2d8756"},
    };
    return runs;
}

std::string pinnedBinary() {
    const char* other = std::getenv("BW_PINNED_BINARY");
    return other && *other ? other : BW_BINARY;
}

} // namespace

TEST(Determinism, TheHashOfKnownInputsIsSha256) {
    EXPECT_EQ(bwtest::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(bwtest::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the last block, a second one follows.
    EXPECT_EQ(bwtest::sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(bwtest::sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Determinism, EachPinnedRunWritesTheTraceItWasPinnedWith) {
    for (const PinnedRun& pinned : pinnedRuns()) {
        SCOPED_TRACE(pinned.name);
        Harness h;
        h.setBinary(pinnedBinary());
        std::vector<std::string> args{"--headless", "--assets", BW_ASSETS, "--trace", h.tracePath().string()};
        args.insert(args.end(), pinned.args.begin(), pinned.args.end());
        const RunResult r = h.runRaw(args);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const std::string trace = bwtest::readFile(h.tracePath());
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(bwtest::sha256Hex(trace), pinned.traceSha256)
            << pinnedBinary() << " now plays the " << pinned.name << " differently (" << r.trace.size()
            << " trace records)";
    }
}
