// The Flash player child window the control shows for a Flash object of the current page.
#pragma once

#include "document/qbk_object.h"
#include "platform/qt/flash_player.h"

namespace editor {

class CShockwaveFlash : public platform::FlashPlayer, public PlayerWindow {
    Q_OBJECT

public:
    explicit CShockwaveFlash(QWidget* control) : platform::FlashPlayer(control) {}

    void LoadMovie(const QString& path) override { SetMovie(path); }
    // Deleting later lets a window be let go from inside its own event handler.
    void Close() override {
        hide();
        deleteLater();
    }
};

}  // namespace editor
