// PageControl page 1, "BackgroundSet": background picture and background music.
#pragma once

#include "maker_page.h"

#include <memory>

class QLineEdit;
class QTableWidget;

namespace maker {

class SoundPlayer;
class TImage;
class TQBKImageList;

class TPageBackgroundSet : public TMakerPage {
    Q_OBJECT

public:
    TPageBackgroundSet(TFrmMain& main, QWidget* parent = nullptr);

    // Row 0 the no-music row, then the names (no folder) of musicDir's files that format
    // chooses: 0 "*.mp3", "*.wma", "*.mid"; 1 "*.mp3"; 2 "*.wma"; 3 "*.mid"; else none.
    void FillMusicList(const QString& musicDir, int format);
    // Fills the background thumbnails from the main window's BackgroundFiles, once
    // (BackgroundListLoaded); the page does it the first time it shows.
    void LoadBackgroundList();
    // Stops the music preview (the workflow leaves the step or resets).
    void StopMusic();
    // The row marked as chosen last (0 at start); -1 while the project's music is none of the
    // rows (custom music).
    int ChosenMusicRow() const { return chosenMusicRow_; }
    // The lists show what the project holds: the thumbnail of its background framed (none for a
    // picture of the author's own, whose path the field shows), the tick on its music's row
    // (the no-music row without music, no row for custom music). Without a project: nothing
    // framed, the no-music row ticked.
    void ShowProjectChoices();

    // Handlers.
    void QBKImageList_BackgroundImgClick(int index);
    void Btn_BrowseBackgroundClick();
    void Music_ListClick(int row);
    void Music_ListDblClick();
    void Btn_BrowseMusicClick();

    TQBKImageList* QBKImageList_Background;
    TImage* PrivewWindow;
    TsuiImageButton* Btn_ArrowLeft;
    TsuiImageButton* Btn_ArrowRight;
    QLineEdit* edtimg;
    TsuiImageButton* Btn_BrowseBackground;
    QTableWidget* Music_List;
    QLineEdit* edtmusic;
    TsuiImageButton* Btn_BrowseMusic;
    // The music player, made on first use.
    SoundPlayer* MediaPlayer1();
    ~TPageBackgroundSet() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Opens path in the player and starts it; the project's music becomes path unless the player
    // refuses the file, now or once it has looked at it (then its error is shown).
    void PlayAndChoose(const QString& path, bool choose);
    void PlayerError();

    int chosenMusicRow_ = 0;
    // The music the project had before the file now being opened was chosen; restored when the
    // player reports that it cannot open that file.
    QString musicBefore_;
    QString pendingMusic_;
    bool errorShown_ = false;
    bool noOutputSaid_ = false;  // the silent preview is explained once
    std::unique_ptr<SoundPlayer> mediaPlayer1_;
};

}  // namespace maker
