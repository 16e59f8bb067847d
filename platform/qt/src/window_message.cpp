#include "platform/qt/window_message.h"

#include <QCoreApplication>
#include <QObject>

namespace platform {

WindowMessageEvent::WindowMessageEvent(std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam)
    : QEvent(EventType()), message_(message), wParam_(wParam), lParam_(lParam) {}

QEvent::Type WindowMessageEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostWindowMessage(QObject* receiver, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
    if (receiver == nullptr) return false;
    QCoreApplication::postEvent(receiver, new WindowMessageEvent(message, wParam, lParam));
    return true;
}

}  // namespace platform
