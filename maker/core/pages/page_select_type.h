// PageControl page 0, "Main_SelectType": the book-type menu movie.
#pragma once

#include "maker_page.h"

namespace platform {
class FlashPlayer;
}

namespace maker {

class TPageSelectType : public TMakerPage {
    Q_OBJECT

public:
    TPageSelectType(TFrmMain& main, QWidget* parent = nullptr);

    // "main_r_Big.swf", "main_r_GB.swf" or "main_r_En.swf" by the interface language.
    static QString MenuMovieName(std::int32_t languageId);
    // Loads appDir + the menu movie and plays it when the file exists; otherwise the menu area
    // stays empty.
    void LoadMenuMovie(const QString& appDir, std::int32_t languageId);

    QWidget* Panel_MainFlash;
    platform::FlashPlayer* Main_Flash;

signals:
    // The movie's script command (Main_FlashFSCommand); the workflow handles "qbk" 1-5.
    void MenuCommand(const QString& command, const QString& arguments);
};

}  // namespace maker
