// PageControl page 3, "EditQBKFile": the page editor control QBKMakerCtl1 with the side notebook
// Notebook_TxtPage, the page strip and the floating tool bar.
#pragma once

#include <array>
#include <memory>

#include "maker_page.h"

class QStackedWidget;

namespace platform {
class RegistryStore;
class TQBKMakerCtl;
}  // namespace platform

namespace maker {

class TTxtPageFont;
class TTxtPageImport;
class TTxtPageFlash;
class TTxtPageMagPicture;
class TTxtPageTools;
class TTxtPageSeal;
class TTxtPageAudio;
class TTxtPageVideo;
class TTxtPageTextBox;

class TPageEditQBKFile : public TMakerPage {
    Q_OBJECT

public:
    static constexpr int kEditorWidth = 880;
    static constexpr int kEditorHeight = 630;
    static constexpr int kSideWidth = 150;

    TPageEditQBKFile(TFrmMain& main, QWidget* parent = nullptr);
    ~TPageEditQBKFile() override;

    // Creates the page editor control by its class identifier in Panel_Editor, registering
    // moduleDir's control module first when the class has no module; 880 × 630, white. On
    // failure the panel names the reason and Editor() stays null.
    bool HostEditor(const platform::RegistryStore& store, const QString& moduleDir);
    platform::TQBKMakerCtl* Editor() const { return QBKMakerCtl1.get(); }

    QStackedWidget* Notebook_TxtPage;
    TTxtPageFont* TxtPageFont;            // 0 "字体选择"
    TTxtPageImport* TxtPageImport;        // 1 "导入TXT文档"
    TTxtPageFlash* TxtPageFlash;          // 2 "Flash"
    TTxtPageMagPicture* TxtPageMagPicture;  // 3 "杂志-图片选择"
    TTxtPageTools* TxtPageTools;          // 4 tools
    TTxtPageSeal* TxtPageSeal;            // 5 seals
    TTxtPageAudio* TxtPageAudio;          // 6 audio
    TTxtPageVideo* TxtPageVideo;          // 7 video
    TTxtPageTextBox* TxtPageTextBox;      // 8 text boxes
    QWidget* Panel_Editor;
    QWidget* Panel_SelectTools;   // the floating tool bar
    QWidget* Panel_ImporteBOOKPic;
    QWidget* Panel_eBOOKImage;

private:
    std::unique_ptr<platform::TQBKMakerCtl> QBKMakerCtl1;
};

}  // namespace maker
