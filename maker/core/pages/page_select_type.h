// PageControl page 0, "Main_SelectType": the book-type menu movie, with a native menu that
// stands in for it from the window's first paint until the movie plays (or for good when the
// web engine is unavailable).
#pragma once

#include <QList>

#include "maker_page.h"

class QLabel;
class QPushButton;

namespace platform {
class FlashPlayer;
class MenuLayer;
}

namespace maker {

class TPageSelectType : public TMakerPage {
    Q_OBJECT

public:
    TPageSelectType(TFrmMain& main, QWidget* parent = nullptr);

    // "main_r_Big.swf", "main_r_GB.swf" or "main_r_En.swf" by the interface language.
    static QString MenuMovieName(std::int32_t languageId);
    // Loads appDir + the menu movie when the file exists (otherwise the menu area stays
    // empty). The native menu shows at once: the movie's own layer when the build made one from
    // this very movie, else five plain buttons. The movie starts in the web engine once the
    // window has painted, and takes over when its settled frame is on screen (a movie without
    // a layer: its first frame).
    void LoadMenuMovie(const QString& appDir, std::int32_t languageId);

    // The native menu stands over the movie (it takes the clicks).
    bool NativeMenuShown() const;
    // The movie is playing under the native menu, or has taken over from it.
    bool MovieStarted() const { return movieStarted_; }

    QWidget* Panel_MainFlash;
    platform::FlashPlayer* Main_Flash;
    platform::MenuLayer* Main_MenuLayer;  // the movie's own layer (tools/swfgen)
    QWidget* Panel_MenuButtons;           // the plain menu for a movie without a layer
    QList<QPushButton*> MenuButtons;      // in the movie's order: 1, 2, 3, 5, 4
    QLabel* Lab_MenuNotice;               // says once that the animation is not available

signals:
    // The movie's script command (Main_FlashFSCommand); the workflow handles "qbk" 1-5.
    // The native menu raises the same commands.
    void MenuCommand(const QString& command, const QString& arguments);
    // The native menu has been painted: the menu can be clicked.
    void MenuClickable();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* NativeMenu() const;
    void StartMovie();
    void MovieCommand(const QString& command, const QString& arguments);
    void HandOverWhenIdle();
    void EngineUnavailable();

    bool usesLayer_ = false;
    bool painted_ = false;
    bool movieStarted_ = false;
    bool handedOver_ = false;
    bool noticeShown_ = false;
};

}  // namespace maker
