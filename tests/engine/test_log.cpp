// The platform log: printf-style lines with a tag, to the observer too.
#include "EngineFixture.h"
#include "Log.h"

#include <gtest/gtest.h>

using enginetest::LogCapture;
using enginetest::RecordingObserver;

TEST(Log, FormatsLikePrintfAndReportsTagAndText) {
    RecordingObserver observer;
    LogCapture capture(observer);
    BW_LOG("%3.0f %3.0f", 12.4, 5.6);
    engine::logLine("main", "loaded %s", "libgame");
    ASSERT_EQ(observer.logs.size(), 2u);
    EXPECT_EQ(observer.logs[0], std::make_pair(std::string("Bramblewick"), std::string(" 12   6")));
    EXPECT_EQ(observer.logs[1], std::make_pair(std::string("main"), std::string("loaded libgame")));
}

TEST(Log, AnOverlongLineIsCutAndMarked) {
    RecordingObserver observer;
    LogCapture capture(observer);
    const std::string longText(5000, 'x');
    BW_LOG("%s", longText.c_str());
    ASSERT_EQ(observer.logs.size(), 1u);
    const std::string& text = observer.logs[0].second;
    EXPECT_LT(text.size(), longText.size());
    EXPECT_GT(text.size(), 500u);
    EXPECT_EQ(text.substr(text.size() - 3), "...");
}
