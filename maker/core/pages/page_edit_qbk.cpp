#include "page_edit_qbk.h"

#include <QLabel>
#include <QStackedWidget>

#include "platform/qt/control_host.h"
#include "platform/qt/qbk_maker_ctl_lib.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "txt_page_audio.h"
#include "txt_page_flash.h"
#include "txt_page_font.h"
#include "txt_page_import.h"
#include "txt_page_mag_picture.h"
#include "txt_page_seal.h"
#include "txt_page_textbox.h"
#include "txt_page_tools.h"
#include "txt_page_video.h"
#include "widgets.h"

namespace maker {

TPageEditQBKFile::TPageEditQBKFile(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "EditQBKFile", parent) {
    Notebook_TxtPage = Named(new QStackedWidget(this), "Notebook_TxtPage");
    Notebook_TxtPage->setGeometry(0, 0, kSideWidth, kEditorHeight);
    TxtPageFont = new TTxtPageFont(main);
    TxtPageImport = new TTxtPageImport(main);
    TxtPageFlash = new TTxtPageFlash(main);
    TxtPageMagPicture = new TTxtPageMagPicture(main);
    TxtPageTools = new TTxtPageTools(main);
    TxtPageSeal = new TTxtPageSeal(main);
    TxtPageAudio = new TTxtPageAudio(main);
    TxtPageVideo = new TTxtPageVideo(main);
    TxtPageTextBox = new TTxtPageTextBox(main);
    for (QWidget* page : std::initializer_list<QWidget*>{
             TxtPageFont, TxtPageImport, TxtPageFlash, TxtPageMagPicture, TxtPageTools,
             TxtPageSeal, TxtPageAudio, TxtPageVideo, TxtPageTextBox})
        Notebook_TxtPage->addWidget(page);

    Panel_Editor = Named(new QWidget(this), "Panel_Editor");
    Panel_Editor->setGeometry(kSideWidth + 2, 0, kEditorWidth, kEditorHeight);
    Panel_eBOOKImage = Named(new QWidget(this), "Panel_eBOOKImage");
    Panel_eBOOKImage->setGeometry(Panel_Editor->geometry());
    Panel_eBOOKImage->hide();
    // The picture-book list lives on the Flash page; its preview covers the editor.
    TxtPageFlash->AttachPreview(Panel_eBOOKImage);
    Panel_ImporteBOOKPic = TxtPageFlash->Panel_ImporteBOOKPic;
    // The floating tool bar: its picture has a grip of 20 pixels on the left.
    Panel_SelectTools = Named(new QWidget(this), "Panel_SelectTools");
    Panel_SelectTools->setGeometry(13, 112, 176, 32);
    Named(new TImage(Panel_SelectTools), "Image_ToolsBar", QStringLiteral("ToolsBar.jpg"))
        ->setGeometry(0, 0, 176, 32);
    Panel_SelectTools->hide();
}

TPageEditQBKFile::~TPageEditQBKFile() = default;

bool TPageEditQBKFile::HostEditor(const platform::RegistryStore& store, const QString& moduleDir) {
    QString error;
    if (!platform::automation::RegisterModuleIfMissing(
            store, platform::qbkmakerctl::kClsid, moduleDir + QStringLiteral("libQBKMakerCtl.so"),
            &error)) {
        auto* reason = Named(new QLabel(error, Panel_Editor), "Lab_EditorMissing");
        reason->setWordWrap(true);
        reason->setAlignment(Qt::AlignCenter);
        reason->setGeometry(Panel_Editor->rect().adjusted(40, 40, -40, -40));
        return false;
    }
    platform::automation::HResult result = platform::automation::kSOk;
    QBKMakerCtl1 = platform::TQBKMakerCtl::Create(Panel_Editor, store, &result);
    if (!QBKMakerCtl1) return false;
    if (QWidget* control = QBKMakerCtl1->Widget()) {
        control->setObjectName(QStringLiteral("QBKMakerCtl1"));
        control->setGeometry(0, 0, kEditorWidth, kEditorHeight);
        control->show();
    }
    QBKMakerCtl1->SetControlBackColor(0x00FFFFFF);
    return true;
}

}  // namespace maker
