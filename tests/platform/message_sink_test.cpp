/*
 * Checks both routes of a message box: with a capture in scope the box is recorded and answered
 * with the capture's preset reply, and without one its caption and text go to stderr as a single
 * line.
 */
#include <gtest/gtest.h>

#include "platform/message_sink.h"
#include "test_support.h"

TEST(MessageSink, CaptureReceivesBoxesAndAnswers) {
    testing_support::MessageCapture capture(platform::kIdNo);
    EXPECT_EQ(platform::ShowMessageBox(u"text", u"caption", platform::kMbYesNo), platform::kIdNo);
    // A fatal check, because indexing an empty list below would be undefined.
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].caption, u"caption");
    EXPECT_EQ(capture.Messages()[0].text, u"text");
    EXPECT_EQ(capture.Messages()[0].type, platform::kMbYesNo);
}

TEST(MessageSink, DefaultWritesCaptionAndTextToStderr) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(platform::ShowMessageBox(u"Disk full", u"Tolvo QBK", platform::kMbOk), platform::kIdOk);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Tolvo QBK: Disk full\n");
}
