// Message boxes of a GUI process: the Qt presenter behind platform::ShowMessageBox.
#pragma once

#include <QMessageBox>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/message_sink.h"

namespace platform {

// A message box with the caption, text, buttons and icon that the Windows type bits ask for
// (kMbOk, kMbOkCancel, kMbYesNo, kMbYesNoCancel; kMbIcon*).
std::unique_ptr<QMessageBox> MakeMessageBox(std::u16string_view caption, std::u16string_view text,
                                            std::uint32_t type);

// The Windows answer (kIdOk, kIdCancel, kIdYes, kIdNo) for the button pressed.
int MessageBoxResultOf(int standardButton);

// Shows the box modally and answers the button pressed; closing the box answers Cancel (or
// No, or OK when that is the only button).
int ShowQtMessageBox(std::u16string_view caption, std::u16string_view text, std::uint32_t type);

// Makes ShowQtMessageBox this module's presenter; answers the previous one.
MessagePresenter InstallQtMessagePresenter();

}  // namespace platform
