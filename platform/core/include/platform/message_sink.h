// The one message-box sink of a process: a presenter shows the box, stderr by default.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

// Button and icon bits of a message box, with the values a Windows caller knows.
enum MessageBoxType : std::uint32_t {
    kMbOk = 0x00000000,
    kMbOkCancel = 0x00000001,
    kMbYesNoCancel = 0x00000003,
    kMbYesNo = 0x00000004,
    kMbIconError = 0x00000010,
    kMbIconQuestion = 0x00000020,
    kMbIconWarning = 0x00000030,
    kMbIconInformation = 0x00000040,
};

// What the user answered.
enum MessageBoxResult : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdYes = 6,
    kIdNo = 7,
};

// Shows one box and returns the answer. The presenter must not throw.
using MessagePresenter =
    std::function<int(std::u16string_view caption, std::u16string_view text, std::uint32_t type)>;

// Installs the presenter of this module (an empty one restores the stderr default) and
// returns the previous one, so tests can restore it.
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

// Shows a message box through the installed presenter. The stderr default prints
// "caption: text" and answers OK (Yes for a Yes/No box).
int ShowMessageBox(std::u16string_view text, std::u16string_view caption, std::uint32_t type);

}  // namespace platform
