#include "platform/qt/window_message.h"

#include <QCoreApplication>
#include <QObject>

namespace platform {

WindowMessageEvent::WindowMessageEvent(std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam)
    : QEvent(EventType()), message_(message), wParam_(wParam), lParam_(lParam) {}

QEvent::Type WindowMessageEvent::EventType() {
    // A fixed number, not the next free one: a control module carries its own copy of this
    // code, and its messages must reach a host that compiled another copy. Reserving it keeps
    // registerEventType from handing it out elsewhere.
    constexpr int kType = QEvent::User + kWmUser;
    static const bool reserved = (QEvent::registerEventType(kType), true);
    (void)reserved;
    return static_cast<QEvent::Type>(kType);
}

bool PostWindowMessage(QObject* receiver, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
    if (receiver == nullptr) return false;
    QCoreApplication::postEvent(receiver, new WindowMessageEvent(message, wParam, lParam));
    return true;
}

}  // namespace platform
