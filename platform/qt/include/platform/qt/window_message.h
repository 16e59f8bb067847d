// Window messages posted between widgets of one process: a queued event carrying a message
// number and its two parameters, as a Windows message queue carries them.
#pragma once

#include <QEvent>
#include <cstdint>

class QObject;

namespace platform {

// The first message number free for a program's own messages.
constexpr std::uint32_t kWmUser = 0x0400;

// One posted message. Parameters that point to memory hand that memory to the receiver, which
// releases it as the message's sender documents; the event itself owns nothing.
class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

    // The event type every posted window message has: the same number in every module of the
    // process.
    static QEvent::Type EventType();

    std::uint32_t Message() const { return message_; }
    std::uintptr_t WParam() const { return wParam_; }
    std::intptr_t LParam() const { return lParam_; }

private:
    std::uint32_t message_;
    std::uintptr_t wParam_;
    std::intptr_t lParam_;
};

// Queues the message for receiver; the event loop delivers posted messages in the order they
// were posted. False (and nothing queued) without a receiver.
bool PostWindowMessage(QObject* receiver, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam);

}  // namespace platform
