// The game's behaviour, pinned: the whole trace of the autoplay through the
// ten cases and of one monkey seed, by SHA-256. The same binary, build type
// or machine gives the same bytes every time, since the game counts its time
// in frames. A changed hash is a change to what the game does: pin the new
// one only on purpose, in a commit that says why.
//
// Each pinned trace is also kept whole in tests/e2e/pinned/, so that a run
// that plays differently is told where: the first record that differs, as
// it is now and as it was pinned. `make pin-traces` writes those files anew
// from the sanitizer build and prints the hashes to put below.
//
// BW_PINNED_BINARY runs the same checks on another build of the game; CI
// checks the optimised build with them.
#include "tests/support/Harness.h"
#include "tests/support/Sha256.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using bwtest::Harness;
using bwtest::RunResult;

namespace {

struct PinnedRun {
    const char* name;
    std::vector<std::string> args;
    const char* traceSha256;
    const char* reference; // the whole trace, under tests/e2e/pinned/
};

// The pinned hashes, the one place they are kept.
const PinnedRun kAutoplay = {"autoplay of the ten cases",
                             {"--autoplay"},
                             "948803c0cf21d5b4cea53db6efcbc79da81fc9ba6ecd15f13ddf4830c157cc66",
                             "autoplay.jsonl"};
const PinnedRun kMonkey = {"monkey, seed 7",
                           {"--monkey", "3000", "--seed", "7"},
                           "57f54c47ceddb2c2919bf045011b5e99f90b64f4e97e102b93fc64415afe3bdc",
                           "monkey-seed-7.jsonl"};

std::string pinnedBinary() {
    const char* other = std::getenv("BW_PINNED_BINARY");
    return other && *other ? other : BW_BINARY;
}

// `make pin-traces` sets it: the runs write their references anew.
bool pinning() {
    const char* pin = std::getenv("BW_PIN_TRACES");
    return pin && *pin;
}

std::filesystem::path referencePath(const PinnedRun& pinned) {
    return std::filesystem::path(BW_SOURCE_DIR) / "tests" / "e2e" / "pinned" / pinned.reference;
}

std::vector<std::string_view> records(std::string_view trace) {
    std::vector<std::string_view> out;
    while (!trace.empty()) {
        const std::size_t end = trace.find('\n');
        out.push_back(trace.substr(0, end));
        trace.remove_prefix(end == std::string_view::npos ? trace.size() : end + 1);
    }
    return out;
}

// Where a trace first parts from its pinned one: the record's number (from
// 1, the line of the file) and the record on each side; empty when the two
// are the same.
std::string firstDifference(std::string_view now, std::string_view pinned) {
    const std::vector<std::string_view> a = records(now);
    const std::vector<std::string_view> b = records(pinned);
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size()) {
        // The same records; only a last line's end can differ.
        if (now == pinned) return {};
        return "the records are the same; the last one's line end differs";
    }
    const auto side = [i](const std::vector<std::string_view>& r) {
        return i < r.size() ? std::string(r[i])
                            : "(no record: the trace ends after " + std::to_string(r.size()) + ")";
    };
    std::ostringstream out;
    out << "first differs at record " << i + 1 << " (" << a.size() << " records now, " << b.size()
        << " pinned)\n"
        << "  now:    " << side(a) << "\n"
        << "  pinned: " << side(b);
    return out.str();
}

void expectPlaysAsPinned(const PinnedRun& pinned) {
    Harness h;
    h.setBinary(pinnedBinary());
    std::vector<std::string> args{"--headless", "--assets", BW_ASSETS, "--trace", h.tracePath().string()};
    args.insert(args.end(), pinned.args.begin(), pinned.args.end());
    const RunResult r = h.runRaw(args);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::string trace = bwtest::readFile(h.tracePath());
    ASSERT_FALSE(trace.empty());
    const std::string hash = bwtest::sha256Hex(trace);
    const std::filesystem::path reference = referencePath(pinned);

    if (pinning()) {
        std::ofstream(reference, std::ios::binary | std::ios::trunc) << trace;
        ASSERT_EQ(bwtest::readFile(reference), trace) << "cannot write " << reference.string();
        EXPECT_EQ(hash, pinned.traceSha256) << reference.string() << " written anew; pin the " << pinned.name
                                            << " by its hash in tests/e2e/test_determinism.cpp: " << hash;
        return;
    }

    // The reference must be the pinned trace itself, or it would point at
    // the wrong record.
    const std::string pinnedTrace = bwtest::readFile(reference);
    ASSERT_EQ(bwtest::sha256Hex(pinnedTrace), pinned.traceSha256)
        << reference.string() << " is not the trace its hash pins"
        << (pinnedTrace.empty() ? " (missing or empty)" : "") << ": `make pin-traces` writes it anew";
    EXPECT_EQ(hash, pinned.traceSha256)
        << pinnedBinary() << " now plays the " << pinned.name << " differently from " << reference.string()
        << ": " << firstDifference(trace, pinnedTrace);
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

TEST(Determinism, TheFirstDifferenceIsNamedWithBothRecords) {
    struct Case {
        const char* what;
        const char* now;
        const char* pinned;
        const char* expected;
    };
    const Case cases[] = {
        {"the same", "a\nb\n", "a\nb\n", ""},
        {"a record changed", "a\nB\nc\n", "a\nb\nc\n",
         "first differs at record 2 (3 records now, 3 pinned)\n  now:    B\n  pinned: b"},
        {"the first record", "x\n", "a\n",
         "first differs at record 1 (1 records now, 1 pinned)\n  now:    x\n  pinned: a"},
        {"a record more now", "a\nb\nc\n", "a\nb\n",
         "first differs at record 3 (3 records now, 2 pinned)\n  now:    c\n"
         "  pinned: (no record: the trace ends after 2)"},
        {"a record fewer now", "a\n", "a\nb\n",
         "first differs at record 2 (1 records now, 2 pinned)\n  now:    (no record: the trace ends after "
         "1)\n"
         "  pinned: b"},
        {"no trace now", "", "a\n",
         "first differs at record 1 (0 records now, 1 pinned)\n  now:    (no record: the trace ends after "
         "0)\n"
         "  pinned: a"},
        {"the last line's end", "a\nb", "a\nb\n",
         "the records are the same; the last one's line end differs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstDifference(c.now, c.pinned), c.expected);
    }
}

TEST(Determinism, TheAutoplayPlaysAsPinned) { expectPlaysAsPinned(kAutoplay); }

TEST(Determinism, TheMonkeyPlaysAsPinned) { expectPlaysAsPinned(kMonkey); }
