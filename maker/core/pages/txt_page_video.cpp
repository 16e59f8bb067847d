/*
 * Runs the video page as a stack of three buttons, each with a panel that opens beneath it.
 * SectionClick does the whole layout, both for a click and each time the page is shown. In the
 * screen section PhotoClick sets a count and starts Timer_photo, and each tick captures one
 * picture into the scratch folder and adds it to the capture list until the count reaches zero.
 * The import section picks a file, checks its size, offers it to the editor, emits VideoAdded and
 * reports when the editor did not take it. The recording buttons only show a message.
 */
#include "txt_page_video.h"

#include <QCursor>
#include <QFileInfo>
#include <QLineEdit>
#include <cstdint>

#include "dialogs.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "lang_text.h"
#include "media/qbk_image_list.h"
#include "media/screen_capture.h"
#include "media/video_import.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "widgets.h"

namespace maker {
namespace {

// The section stack: buttons and the shown panel from this height down, with this gap.
constexpr int kSectionTop = 36;
constexpr int kSectionGap = 4;
constexpr int kButtonLeft = 15;
constexpr int kPanelLeft = 12;
constexpr int kPanelWidth = 126;

}  // namespace

TTxtPageVideo::TTxtPageVideo(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_Video", parent) {
    auto* back = Named(new TImage(this), "Image_VideoBack", QStringLiteral("VideoBack.bmp"));
    back->setGeometry(0, 0, 150, 630);
    // These positions are provisional: SectionClick moves the buttons when the page is shown.
    // Their heights matter, since the stack is built from them.
    imgBtn_Record = AddButton("imgBtn_Record", "RecordVideo", QStringLiteral("录像"), QRect(7, 144, 120, 25));
    imgBtn_Screen = AddButton("imgBtn_Screen", "PhotoPicture", QStringLiteral("拍照"), QRect(7, 174, 120, 25));
    imgBtn_Import = AddButton("imgBtn_Import", "ImportVideoFile", QStringLiteral("导入"), QRect(7, 205, 120, 25));
    // SectionClick compares these tags with the one it is given, so each must stay paired with its
    // panel in the table there.
    SetTag(imgBtn_Record, kSectionRecord);
    SetTag(imgBtn_Screen, kSectionScreen);
    SetTag(imgBtn_Import, kSectionImport);
    for (TsuiImageButton* section : {imgBtn_Record, imgBtn_Screen, imgBtn_Import})
        connect(section, &QAbstractButton::clicked, this, [this, section] { SectionClick(TagOf(section)); });

    // The three panels are placed under their buttons at start-up and shown one at a time.
    const auto panelButton = [this](QWidget* panel, const char* name, const char* keyword,
                                    int tag, const QRect& geometry) {
        TsuiImageButton* b = AddButton(name, keyword, {}, geometry);
        // The button is created on the page and then handed to the panel, which from then on owns
        // it and hides it along with itself.
        b->setParent(panel);
        SetTag(b, tag);
        return b;
    };

    PRecord = Named(new QWidget(this), "PRecord");
    PRecord->setGeometry(kPanelLeft, 149, kPanelWidth, 100);
    auto* timer = Named(new TImage(PRecord), "Image_TimerLabel", QStringLiteral("TimerLabel"));
    timer->setGeometry(4, 7, 44, 22);
    Edit_RecordVideo_Time = Named(new QLineEdit(PRecord), "Edit_RecordVideo_Time");
    Edit_RecordVideo_Time->setGeometry(52, 6, 70, 24);
    Edit_RecordVideo_Time->setReadOnly(true);
    Edit_RecordVideo_Time->setAlignment(Qt::AlignRight);
    Edit_RecordVideo_Time->setText(QStringLiteral("0:00.000"));
    Btn_PreViewVideo = panelButton(PRecord, "Btn_PreViewVideo", "PreViewVideo", 2, QRect(18, 36, 28, 28));
    Btn_RecodingVideo = panelButton(PRecord, "Btn_RecodingVideo", "RecodingVideo", 0, QRect(49, 36, 28, 28));
    Btn_PuaseRecordVideo = panelButton(PRecord, "Btn_PuaseRecordVideo", "PuaseRecordVideo", 1, QRect(80, 36, 28, 28));
    Btn_Video_Import = panelButton(PRecord, "Btn_Video_Import", "Video_Import", 3, QRect(33, 68, 28, 28));
    Btn_VideoDelete = panelButton(PRecord, "Btn_VideoDelete", "PicDelete_Tag", 4, QRect(64, 68, 28, 28));
    // The lambda keeps the button pointer by value and reads its tag at the click, so the tags may
    // be set in any order before that.
    for (TsuiImageButton* b : {Btn_PreViewVideo, Btn_RecodingVideo, Btn_PuaseRecordVideo,
                               Btn_Video_Import, Btn_VideoDelete})
        connect(b, &QAbstractButton::clicked, this, [this, b] { RecordVideoClick(TagOf(b)); });

    PScreen = Named(new QWidget(this), "PScreen");
    PScreen->setGeometry(kPanelLeft, 179, kPanelWidth, 414);
    Btn_PhotoOnePicture = panelButton(PScreen, "Btn_PhotoOnePicture", "PhotoOnePicture", 0, QRect(31, 12, 28, 28));
    Btn_PhotofivePicture = panelButton(PScreen, "Btn_PhotofivePicture", "PhotofivePicture", 1, QRect(67, 12, 28, 28));
    for (TsuiImageButton* b : {Btn_PhotoOnePicture, Btn_PhotofivePicture})
        connect(b, &QAbstractButton::clicked, this, [this, b] { PhotoClick(TagOf(b)); });
    PScreenInner = Named(new QWidget(PScreen), "PScreenInner");
    PScreenInner->setGeometry(2, 53, 118, 340);
    // One column of screen pictures in their 4:3 shape; dragged out onto the pages.
    QBKImageList_Capture = Named(new TQBKImageList(PScreenInner), "QBKImageList_Capture");
    QBKImageList_Capture->Configure(1, 5, 80, 60, 5, 5);
    // Centres the list in the 118-pixel inner panel; a width of 90 would give x = 14. The width is
    // read once, so a change of the list's size has to come before this line.
    QBKImageList_Capture->move((118 - QBKImageList_Capture->width()) / 2, 0);
    // Its drops onto the pages are the editing page's, as for the seals.
    Btn_CaptureLeft = panelButton(PScreen, "Btn_CaptureLeft", "Arrow_Left", 0, QRect(31, 386, 24, 24));
    Btn_CaptureRight = panelButton(PScreen, "Btn_CaptureRight", "Arrow_Right", 1, QRect(71, 386, 24, 24));
    connect(Btn_CaptureLeft, &QAbstractButton::clicked, QBKImageList_Capture, &TQBKImageList::ScrollPrior);
    connect(Btn_CaptureRight, &QAbstractButton::clicked, QBKImageList_Capture, &TQBKImageList::ScrollNext);

    PImport = Named(new QWidget(this), "PImport");
    PImport->setGeometry(kPanelLeft, 210, kPanelWidth, 64);
    Edit_ImportVideoFile = Named(new QLineEdit(PImport), "Edit_ImportVideoFile");
    Edit_ImportVideoFile->setGeometry(4, 6, 118, 24);
    Edit_ImportVideoFile->setReadOnly(true);
    Btn_ImportVideoFile = panelButton(PImport, "Btn_ImportVideoFile", "SystemSet_Broswer", 0, QRect(52, 36, 70, 24));
    Btn_ImportVideoFile->setText(QStringLiteral("..."));
    connect(Btn_ImportVideoFile, &QAbstractButton::clicked, this, [this] { Btn_ImportVideoFileClick(); });

    Timer_Video.setObjectName(QStringLiteral("Timer_Video"));
    Timer_photo.setObjectName(QStringLiteral("Timer_photo"));
    Timer_photo.setInterval(kPhotoIntervalMs);
    connect(&Timer_photo, &QTimer::timeout, this, &TTxtPageVideo::Timer_photoTimer);
    // Without an explicit hide, Qt would show these children together with the page, all three at
    // once.
    for (QWidget* panel : {PRecord, PScreen, PImport}) panel->hide();
}

void TTxtPageVideo::showEvent(QShowEvent* event) {
    // The capture list's floating picture needs the window it floats over.
    if (!QBKImageList_Capture->DragImage()) QBKImageList_Capture->SetDragImage(true);
    // On the first show all panels are hidden and only the buttons are stacked; later shows keep
    // the panel that was left open.
    SectionClick(0);
    TMakerPage::showEvent(event);
}

// Walks down the sections with a running y, placing each button and, if shown, its panel. With
// buttons 25 high, tag 2 puts the record button at 36, the screen button at 65 and its panel at
// 94; that panel is 414 high, so the import button lands at 94 + 414 + 4 = 512. Clicking the
// button of an open section leaves it open.
void TTxtPageVideo::SectionClick(int tag) {
    // Tag 0 (or any other) keeps the panel that is shown and lays the stack out again.
    const struct {
        TsuiImageButton* button;
        QWidget* panel;
    } sections[] = {{imgBtn_Record, PRecord}, {imgBtn_Screen, PScreen}, {imgBtn_Import, PImport}};
    const bool choosing = tag >= kSectionRecord && tag <= kSectionImport;
    int y = kSectionTop;
    for (const auto& s : sections) {
        s.button->move(kButtonLeft, y);
        y += s.button->height() + kSectionGap;
        // isHidden reports the panel's own state. isVisible would also be false whenever the page
        // itself is not on screen, and a layout done then would close the open panel.
        const bool shown = choosing ? TagOf(s.button) == tag : !s.panel->isHidden();
        s.panel->setVisible(shown);
        if (!shown) continue;
        s.panel->move(kPanelLeft, y);
        y += s.panel->height() + kSectionGap;
    }
}

// The tag is left unnamed because all five buttons get the same answer.
void TTxtPageVideo::RecordVideoClick(int) {
    ShowMessageBox(LangText(QStringLiteral("MSG_VIDEORECORDUNAVAILABLE"),
                            QStringLiteral("本机无法录制视频，请导入视频文件")),
                   false, 0);
}

// photosLeft_ is both the remaining count and the busy flag: above zero, a click neither restarts
// nor lengthens the series.
void TTxtPageVideo::PhotoClick(int tag) {
    if (photosLeft_ > 0) return;
    photosLeft_ = tag == 1 ? kPhotoSeries : 1;
    // The first picture comes one full interval after the click. At 5000 ms a series of five is
    // taken about 5, 10, 15, 20 and 25 seconds after it.
    Timer_photo.start();
}

void TTxtPageVideo::Timer_photoTimer() {
    // A tick that finds nothing left to take only stops the timer, so the count cannot go below
    // zero.
    if (photosLeft_ <= 0) {
        Timer_photo.stop();
        return;
    }
    const QString path = CaptureScreenTo(Main().Folders.Tmp2Dir);
    if (path.isEmpty()) {
        // The rest of a series would fail the same way: one message ends it.
        photosLeft_ = 0;
        // Count and timer are settled before the message, so no further tick tries a capture while
        // it is up, and PhotoClick accepts a new request afterwards.
        Timer_photo.stop();
        ShowMessageBox(LangText(QStringLiteral("MSG_CANNOTCAPTURESCREEN"),
                                QStringLiteral("无法读取屏幕图像，截图失败")),
                       false, 0);
        return;
    }
    // Only a successful capture is counted; the last one stops the timer before the picture is
    // added.
    if (--photosLeft_ == 0) Timer_photo.stop();
    QBKImageList_Capture->AddImg(path, false, 0);
}

// Stopping the timer as well as clearing the list keeps a running series from adding pictures
// later. With the count at zero, PhotoClick can start anew.
void TTxtPageVideo::ClearCaptures() {
    photosLeft_ = 0;
    Timer_photo.stop();
    QBKImageList_Capture->ClearImgs();
}

void TTxtPageVideo::Btn_ImportVideoFileClick() {
    const QString file = OpenFileDialog(this, Main().Settings.VideoFormat, FileKind::Video);
    // An empty name means no file was chosen, and the call ends without a message.
    if (file.isEmpty()) return;
    // In the unit given at TProgramSettings, the default of 15 stands for 15,360,000 bytes.
    const int limit = Main().Settings.MediafileSize;
    if (!VideoFileAllowed(file, limit)) {
        ShowMessageBox(VideoSizeMessage(LangText(QStringLiteral("MSG_VIDEOFILESIZELIMITED"),
                                                  QStringLiteral("视频文件过大，不能超过 %D MB")), limit),
                       false, 0);
        return;
    }
    // The video goes to the middle of the spread.
    platform::TQBKMakerCtl* editor = Main().Editor();
    // A missing editor is given the value −1, so it ends in the same message as a refusal.
    const int placed = editor != nullptr ? editor->AddVideo(file, 440, 315, 100, 100) : -1;
    // Emitted before the result is examined, so a slot must not take the signal as proof that the
    // book holds the video.
    emit VideoAdded(file);
    // The editor keeps no video (it answers −1): the author is told, not left to believe it is in.
    if (placed != 1)
        ShowMessageBox(LangText(QStringLiteral("MSG_PAGESHOLDNOVIDEO"),
                                QStringLiteral("书籍不能放置视频，这个视频没有加入书籍。可以用截图把视频的画面作为图片放到书页上。")),
                       false, 0);
}

}  // namespace maker
