// Shows the process's message boxes with Qt.
#pragma once

#include "platform/message_sink.h"

namespace uninstall {

// A presenter for platform::SetMessagePresenter: a modal QMessageBox over the active window,
// with the buttons and icon the type bits ask for; answers kIdOk, kIdCancel, kIdYes or kIdNo.
platform::MessagePresenter QtMessagePresenter();

}  // namespace uninstall
