// Posted window messages: queued, delivered in order with both parameters.
#include "platform/qt/window_message.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <tuple>
#include <vector>

namespace {

// Keeps each delivered message as a tuple, in the order of delivery, so a test can compare number
// and both parameters at once.
class Receiver : public QObject {
public:
    bool event(QEvent* event) override {
        // The downcast below is valid only for this event type; other events go on to QObject,
        // which still has to handle them.
        if (event->type() != platform::WindowMessageEvent::EventType())
            return QObject::event(event);
        const auto* message = static_cast<platform::WindowMessageEvent*>(event);
        received.emplace_back(message->Message(), message->WParam(), message->LParam());
        return true;
    }
    std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::intptr_t>> received;
};

TEST(WindowMessages, PostedMessagesArriveLaterInOrder) {
    Receiver receiver;
    // The higher number is posted first, so delivery sorted by message number would fail the
    // comparisons below.
    EXPECT_TRUE(platform::PostWindowMessage(&receiver, platform::kWmUser + 31, 7, -1));
    EXPECT_TRUE(platform::PostWindowMessage(&receiver, platform::kWmUser + 30, UINTPTR_MAX, 0));
    EXPECT_TRUE(receiver.received.empty()) << "posting does not deliver";
    // Delivers what is queued for this receiver and type at once, so no event loop has to run.
    QCoreApplication::sendPostedEvents(&receiver, platform::WindowMessageEvent::EventType());
    ASSERT_EQ(receiver.received.size(), 2u);
    EXPECT_EQ(receiver.received[0], std::make_tuple(1055u, std::uintptr_t{7}, std::intptr_t{-1}));
    EXPECT_EQ(receiver.received[1],
              std::make_tuple(1054u, std::uintptr_t{UINTPTR_MAX}, std::intptr_t{0}));
    EXPECT_NE(platform::WindowMessageEvent::EventType(), QEvent::None);
    EXPECT_FALSE(platform::PostWindowMessage(nullptr, platform::kWmUser, 0, 0));
}

}  // namespace
