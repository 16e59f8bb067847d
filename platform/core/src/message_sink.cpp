/*
 * Hands message boxes to an installed presenter, or prints them to stderr when there is none. The
 * presenter is shared by all threads behind one mutex, and both live in function-local statics, so
 * they exist at first use whatever the start-up order.
 */
#include "platform/message_sink.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/text.h"

namespace platform {
namespace {

std::mutex& PresenterMutex() {
    static std::mutex mutex;
    return mutex;
}

MessagePresenter& Presenter() {
    static MessagePresenter presenter;
    return presenter;
}

int StderrPresenter(std::u16string_view caption, std::u16string_view text, std::uint32_t type) {
    std::fprintf(stderr, "%s: %s\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str());
    const std::uint32_t buttons = type & 0x0F;
    if (buttons == kMbYesNo || buttons == kMbYesNoCancel) return kIdYes;
    return kIdOk;
}

}  // namespace

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
    std::lock_guard lock(PresenterMutex());
    return std::exchange(Presenter(), std::move(presenter));
}

int ShowMessageBox(std::u16string_view text, std::u16string_view caption, std::uint32_t type) {
    MessagePresenter presenter;
    {
        std::lock_guard lock(PresenterMutex());
        // The copy lets the lock go before the call; a presenter that shows a message itself would
        // otherwise deadlock.
        presenter = Presenter();
    }
    if (!presenter) return StderrPresenter(caption, text, type);
    try {
        return presenter(caption, text, type);
    } catch (...) {
        return kIdCancel;
    }
}

}  // namespace platform
