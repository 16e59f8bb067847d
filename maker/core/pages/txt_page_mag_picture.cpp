#include "txt_page_mag_picture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QProgressBar>
#include <algorithm>
#include <utility>
#include <cmath>
#include <numbers>

#include "frm_main.h"
#include "frm_message_box.h"
#include "lang_text.h"
#include "media/qbk_image_list.h"
#include "platform/qstring_path.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "tqbk.h"
#include "widgets.h"
#include "workflow.h"
#include "media/file_names.h"

namespace maker {

TTxtPageMagPicture::TTxtPageMagPicture(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_MagPicture", parent) {
    Btn_SoonDoMagazine = AddButton("Btn_SoonDoMagazine", "SoonDoMagazine", QStringLiteral("一键成刊"),
                                   QRect(5, 4, 140, 30), QStringLiteral("一键成刊"));
    Btn_Pic_AddTag = AddButton("Btn_Pic_AddTag", "Pic_AddTag", QStringLiteral("+"), QRect(5, 38, 26, 26),
                               QStringLiteral("添加图片"));
    Btn_PicDelete_Tag = AddButton("Btn_PicDelete_Tag", "PicDelete_Tag", QStringLiteral("-"),
                                  QRect(119, 38, 26, 26), QStringLiteral("删除"));
    Btn_Pic_AddTag->hide();
    Btn_PicDelete_Tag->hide();
    Image_Mag_EditPreview = Named(new TImage(this), "Image_Mag_EditPreview");
    Image_Mag_EditPreview->SetAutoSize(false);
    Image_Mag_EditPreview->setGeometry(15, 38, 120, 86);
    // The library's mirror: its thumbnails are pulled out onto the pages.
    QBKImageList_MagLib = Named(new TQBKImageList(this), "QBKImageList_MagLib");
    QBKImageList_MagLib->Configure(2, 9, 56, 45, 5, 5);
    QBKImageList_MagLib->move(3, 128);
    QBKImageList_MagLib->SetShapeBorderColor(TQBKImageList::kHostFrameColor);
    QBKImageList_MagLib->SetPreviewImage(Image_Mag_EditPreview, [this](const QPixmap& picture) {
        Image_Mag_EditPreview->SetPicture(picture);
    });
    AddListArrows(QBKImageList_MagLib, "Btn_MagLibArrowLeft", "Btn_MagLibArrowRight", 50, 586);
    AllImportProgress_Mag = Named(new QProgressBar(this), "AllImportProgress_Mag");
    AllImportProgress_Mag->setGeometry(5, 614, 140, 12);
    AllImportProgress_Mag->setRange(0, 100);
    AllImportProgress_Mag->setTextVisible(false);
    AllImportProgress_Mag->hide();

    connect(Btn_SoonDoMagazine, &QAbstractButton::clicked, this, &TTxtPageMagPicture::SoonDoMagazineClick);
    connect(Btn_Pic_AddTag, &QAbstractButton::clicked, this, [this] {
        if (Main().ProjectKind() == TQBK::kMagazine) Main().Workflow->GoMagazineStep(2);
    });
    connect(Btn_PicDelete_Tag, &QAbstractButton::clicked, this, [this] {
        if (platform::TQBKMakerCtl* editor = Main().Editor()) editor->RemoveCurTag();
    });
}

void TTxtPageMagPicture::showEvent(QShowEvent* event) {
    if (!QBKImageList_MagLib->DragImage()) QBKImageList_MagLib->SetDragImage(true);
    TMakerPage::showEvent(event);
}

int TTxtPageMagPicture::ProgressOf(int done, int count) {
    if (count <= 0) return 0;
    const long long scaled = static_cast<long long>(done) * 100;
    long long q = scaled / count;
    const long long twice = 2 * (scaled % count);
    if (twice > count || (twice == count && q % 2 == 1)) ++q;
    return static_cast<int>(q);
}

QRect TTxtPageMagPicture::PlaceOnPage(QSize picture, int rotation, int left) {
    constexpr int kPageWidth = 440, kPageHeight = 630;
    if (picture.isEmpty()) return {left, 0, kPageWidth, kPageHeight};
    // The turned picture's bounding box is what has to fit.
    const double turn = rotation * std::numbers::pi / 180.0;
    const double c = std::abs(std::cos(turn)), s = std::abs(std::sin(turn));
    const double w = picture.width(), h = picture.height();
    const double scale = std::min(kPageWidth / (w * c + h * s), kPageHeight / (w * s + h * c));
    int width = std::max(1, static_cast<int>(std::lround(w * scale)));
    int height = std::max(1, static_cast<int>(std::lround(h * scale)));
    // A picture turned a quarter is given the place its turned shape covers: the editor lays
    // it out upright the other way round about the same centre.
    if (((rotation % 180) + 180) % 180 == 90) std::swap(width, height);
    // The editor turns a picture about (x + (width + 1) / 2, y + (height + 1) / 2).
    return {left + kPageWidth / 2 - (width + 1) / 2, kPageHeight / 2 - (height + 1) / 2, width, height};
}

void TTxtPageMagPicture::SoonDoMagazineClick() {
    TFrmMain& main = Main();
    if (QBKImageList_MagLib->Count() == 0) {
        ShowMessageBox(LangText(QStringLiteral("MSG_NoPictureFile"), QStringLiteral("无图片文件")), false, 0);
        return;
    }
    platform::TQBKMakerCtl* editor = main.Editor();
    // The window takes input while the pages are made: a second click waits for the first.
    if (main.Building || !main.CurrentProject || editor == nullptr) return;
    const std::vector<TTagInfo> pictures = main.CurrentProject->Pictures();
    if (pictures.empty()) return;
    // The whole composition is one step: one Undo takes back its pages and pictures.
    struct Busy {
        TFrmMain& main;
        QProgressBar* progress;
        platform::TQBKMakerCtl* editor;
        ~Busy() {
            editor->EndUndoGroup();
            main.Building = false;
            progress->hide();
            // What was placed can be taken back: the buttons are asked once the pages are made
            // (while they are made the editor is not asked and both buttons stay off).
            main.Workflow->UpdateUndoButtons();
        }
    } busy{main, AllImportProgress_Mag, editor};
    editor->BeginUndoGroup();
    main.Building = true;
    AllImportProgress_Mag->setValue(0);
    AllImportProgress_Mag->show();
    const int count = static_cast<int>(pictures.size());
    // A missing picture leaves no page empty and puts nothing on top of another: the pages
    // are counted by the pictures placed, not by their places in the list.
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        AllImportProgress_Mag->setValue(ProgressOf(i + 1, count));
        QCoreApplication::processEvents();
        const TTagInfo& picture = pictures[static_cast<std::size_t>(i)];
        if (!ExistsAt(picture.PicName)) continue;
        std::int16_t x = 440;
        if (placed++ % 2 == 0) {
            main.Workflow->AddStripButton();
            editor->InsertPage(0);
            x = 0;
        }
        // Opened by the bytes of its name, as the editor reads it.
        const auto file = platform::OpenFileForReading(picture.PicName);
        const QSize size = file ? QImageReader(file.get()).size() : QSize();
        const QRect place = PlaceOnPage(size, picture.Rotate, x);
        editor->AddImage(picture.PicName, static_cast<std::int16_t>(place.x()), static_cast<std::int16_t>(place.y()),
                         static_cast<std::int16_t>(place.width()), static_cast<std::int16_t>(place.height()),
                         static_cast<std::int16_t>(picture.Rotate));
    }
}

}  // namespace maker
