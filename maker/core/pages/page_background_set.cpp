#include "page_background_set.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QUrl>

#include "dialogs.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "lang_text.h"
#include "media/file_utils.h"
#include "media/picture_check.h"
#include "media/qbk_image_list.h"
#include "tqbk.h"
#include "widgets.h"
#include "media/file_names.h"
#include "media/media_module.h"

namespace maker {

namespace {

// Column 0 of the music list: a tick (Img_Yes) on the chosen row, an empty box (Img_No) on the
// others, at the cell's top-left corner.
class TMusicMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.column() != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect box(option.rect.topLeft() + QPoint(5, 4), QSize(14, 14));
        painter->setPen(QPen(QColor(120, 120, 120), 1));
        painter->setBrush(Qt::white);
        painter->drawRect(box);
        if (index.data().toString().trimmed() == QLatin1String("1")) {
            painter->setPen(QPen(QColor(40, 150, 40), 2.2));
            painter->drawPolyline(QPolygonF({QPointF(box.left() + 3, box.top() + 7),
                                             QPointF(box.left() + 6, box.top() + 11),
                                             QPointF(box.left() + 12, box.top() + 3)}));
        }
        painter->restore();
    }
};

}  // namespace

TPageBackgroundSet::TPageBackgroundSet(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "BackgroundSet", parent) {
    auto* back = Named(new TImage(this), "Image_BackgroundSet", QStringLiteral("BackgroundSet_wallshetup.jpg"));
    back->setGeometry(40, 40, 680, 540);
    QBKImageList_Background = Named(new TQBKImageList(this), "QBKImageList_Background");
    QBKImageList_Background->Configure(4, 4, 135, 105, 7, 20);
    // A background is stretched over the page, and so over its thumbnail.
    QBKImageList_Background->KeepAspect = false;
    QBKImageList_Background->move(67, 77);
    QBKImageList_Background->SetShapeBorderColor(TQBKImageList::kHostFrameColor);
    Btn_ArrowLeft = AddButton("Btn_ArrowLeft", "Arrow_Left", QStringLiteral("<"), QRect(44, 260, 20, 60));
    Btn_ArrowRight = AddButton("Btn_ArrowRight", "Arrow_Right", QStringLiteral(">"), QRect(692, 260, 20, 60));
    AddLabel("Main_Lab_DIYBackground", "Main_Lab_DIYBackground", QStringLiteral("自定义底纹"), 67, 540, 150);
    edtimg = Named(new QLineEdit(this), "edtimg");
    edtimg->setReadOnly(true);
    edtimg->setGeometry(220, 538, 350, 24);
    Btn_BrowseBackground = AddButton("Btn_BrowseBackground", "SystemSet_Broswer", QStringLiteral("..."), QRect(580, 538, 64, 24));

    auto* preview = Named(new TImage(this), "Image_BackgroundPreview", QStringLiteral("BackgroundPreview.jpg"));
    preview->setGeometry(740, 40, 240, 200);
    PrivewWindow = Named(new TImage(this), "PrivewWindow");
    PrivewWindow->SetAutoSize(false);
    PrivewWindow->setGeometry(750, 78, 230, 164);  // under the frame's caption
    QBKImageList_Background->SetPreviewImage(PrivewWindow, [this](const QPixmap& picture) {
        PrivewWindow->SetPicture(picture);
    });
    auto* music = Named(new TImage(this), "Image_BackgroundMusic", QStringLiteral("BackgroundMusic.jpg"));
    music->setGeometry(740, 260, 240, 30);
    Music_List = Named(new QTableWidget(0, 2, this), "Music_List");
    Music_List->setGeometry(740, 292, 240, 206);
    Music_List->horizontalHeader()->hide();
    Music_List->verticalHeader()->hide();
    Music_List->setColumnWidth(0, 27);
    Music_List->setColumnWidth(1, 173);
    Music_List->verticalHeader()->setDefaultSectionSize(22);
    Music_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Music_List->setSelectionMode(QAbstractItemView::NoSelection);
    Music_List->setShowGrid(true);
    Music_List->setItemDelegateForColumn(0, new TMusicMarkDelegate(Music_List));
    auto* diy = Named(new TImage(this), "Image_BackgroundMusic_Diy", QStringLiteral("BackgroundMusic_Diy.bmp"));
    // The custom music's caption is in the picture, above its edit box.
    diy->SetAutoSize(false);
    diy->setGeometry(740, 504, 240, 30);
    edtmusic = Named(new QLineEdit(this), "edtmusic");
    edtmusic->setReadOnly(true);
    edtmusic->setGeometry(740, 538, 168, 24);
    Btn_BrowseMusic = AddButton("Btn_BrowseMusic", "SystemSet_Broswer", QStringLiteral("..."), QRect(916, 538, 64, 24));

    connect(QBKImageList_Background, &TQBKImageList::OnImgClick, this,
            &TPageBackgroundSet::QBKImageList_BackgroundImgClick);
    connect(Btn_ArrowLeft, &QAbstractButton::clicked, QBKImageList_Background, &TQBKImageList::ScrollPrior);
    connect(Btn_ArrowRight, &QAbstractButton::clicked, QBKImageList_Background, &TQBKImageList::ScrollNext);
    connect(Btn_BrowseBackground, &QAbstractButton::clicked, this, [this] { Btn_BrowseBackgroundClick(); });
    connect(Btn_BrowseMusic, &QAbstractButton::clicked, this, [this] { Btn_BrowseMusicClick(); });
    connect(Music_List, &QTableWidget::cellClicked, this, [this](int row, int) { Music_ListClick(row); });
    connect(Music_List, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Music_ListDblClick(); });

    // GStreamer's libav MP3 decoder hands out planar samples that the player's audio path of
    // Qt 6.4 refuses ("Internal data stream error"); mpg123 decodes the same files interleaved.
    // Set before any player (this page's or the audio page's) starts GStreamer, unless the user set ranks of his own.
    if (qEnvironmentVariableIsEmpty("GST_PLUGIN_FEATURE_RANK"))
        qputenv("GST_PLUGIN_FEATURE_RANK", "avdec_mp3:NONE,avdec_mp3float:NONE");
}

TPageBackgroundSet::~TPageBackgroundSet() = default;

// The player is made when music is first played, not with the page: Qt Multimedia starts its
// media back end (GStreamer, the sound server) with the first player, which took a noticeable
// part of the maker's start.
SoundPlayer* TPageBackgroundSet::MediaPlayer1() {
    if (mediaPlayer1_) return mediaPlayer1_.get();
    mediaPlayer1_ = MakeSoundPlayer();
    mediaPlayer1_->OnError([this] { PlayerError(); });
    return mediaPlayer1_.get();
}

void TPageBackgroundSet::FillMusicList(const QString& musicDir, int format) {
    QStringList patterns;
    switch (format) {
    case 0: patterns = {QStringLiteral("*.mp3"), QStringLiteral("*.wma"), QStringLiteral("*.mid")}; break;
    case 1: patterns = {QStringLiteral("*.mp3")}; break;
    case 2: patterns = {QStringLiteral("*.wma")}; break;
    case 3: patterns = {QStringLiteral("*.mid")}; break;
    default: break;
    }
    QStringList paths;
    for (const QString& pattern : patterns) {
        QStringList files;
        ListFiles(files, musicDir, pattern);
        paths << files;
    }
    Music_List->setRowCount(1 + static_cast<int>(paths.size()));
    Music_List->setItem(0, 0, new QTableWidgetItem(QStringLiteral("1")));
    Music_List->setItem(0, 1, new QTableWidgetItem(LangText(QStringLiteral("MSG_NOMusic"), QStringLiteral("无音乐"))));
    for (int row = 1; row <= paths.size(); ++row) {
        Music_List->setItem(row, 0, new QTableWidgetItem(QStringLiteral("0")));
        // The row shows the name as the author reads it and keeps the file's own path.
        auto* name = new QTableWidgetItem(DisplayPath(FileNameOf(paths[row - 1])));
        name->setData(Qt::UserRole, paths[row - 1]);
        Music_List->setItem(row, 1, name);
    }
    chosenMusicRow_ = 0;
}

void TPageBackgroundSet::showEvent(QShowEvent* event) {
    LoadBackgroundList();
    ShowProjectChoices();
    TMakerPage::showEvent(event);
}

void TPageBackgroundSet::ShowProjectChoices() {
    const TQBK* project = Main().CurrentProject.get();
    const QString background = project != nullptr ? project->Background() : QString();
    const QString music = project != nullptr ? project->Music() : QString();
    // Thumbnails are found by their own file: a picture left out of the list shifts positions.
    const bool listed = !background.isEmpty() && Main().BackgroundFiles.contains(background);
    int shown = 0;
    for (int n = 1; listed && shown == 0 && n <= QBKImageList_Background->Count(); ++n)
        if (QBKImageList_Background->Item(n)->SourcePath() == background) shown = n;
    if (shown > 0) {
        QBKImageList_Background->SelectImg(shown);
        edtimg->clear();
    } else {
        QBKImageList_Background->SelectNone();
        if (!listed) edtimg->setText(DisplayPath(background));
    }
    PrivewWindow->SetPicture(background.isEmpty()
                                 ? QPixmap()
                                 : QPixmap::fromImage(TQBKImageList::DecodePicture(background, PrivewWindow->size())));
    int row = music.isEmpty() ? 0 : -1;
    for (int r = 1; row < 0 && r < Music_List->rowCount(); ++r)
        if (AbsolutePathOf(Music_List->item(r, 1)->data(Qt::UserRole).toString()) == AbsolutePathOf(music)) row = r;
    for (int r = 0; r < Music_List->rowCount(); ++r)
        Music_List->item(r, 0)->setText(r == row ? QStringLiteral("1") : QStringLiteral("0"));
    chosenMusicRow_ = row;
    // The field names music of the author's own; a file that is also a row of the list keeps
    // the name it was chosen under.
    if (music.isEmpty())
        edtmusic->clear();
    else if (row < 0)
        edtmusic->setText(DisplayPath(music));
    Music_List->viewport()->update();
}

void TPageBackgroundSet::LoadBackgroundList() {
    if (Main().BackgroundListLoaded) return;
    Main().BackgroundListLoaded = true;
    QBKImageList_Background->ClearImgs();
    QStringList leftOut;
    for (const QString& file : Main().BackgroundFiles)
        if (QBKImageList_Background->AddImg(file, false, 0) == 0) leftOut << file;
    ShowLeftOutFilesOnce(leftOut);
}

void TPageBackgroundSet::QBKImageList_BackgroundImgClick(int) {
    // The thumbnail carries its own file (a picture left out shifts the positions); one whose
    // file vanished is only selected.
    // A thumbnail whose file vanished is not taken: the frame goes back to the project's.
    const TQBKImageItem* item = QBKImageList_Background->Item(QBKImageList_Background->CurrentIndex());
    if (item != nullptr && IsFileAt(item->SourcePath()) && Main().CurrentProject)
        Main().CurrentProject->SetBackground(item->SourcePath());
    ShowProjectChoices();
}

void TPageBackgroundSet::Btn_BrowseBackgroundClick() {
    const QString file = OpenFileDialog(
        this, QStringLiteral("Pictures|*.jpg;*.jpeg;*.bmp;*.gif;*.png|JPEG|*.jpg;*.jpeg|Bitmap|*.bmp|GIF|*.gif|PNG|*.png"), FileKind::Picture);
    if (file.isEmpty()) return;
    // A file that is no picture (or a damaged one) would give the book no background at all:
    // it is refused, and the background chosen before stays.
    if (!PictureDecodes(file)) {
        ShowMessageBox(LangText(QStringLiteral("MSG_BACKGROUNDUNREADABLE"),
                                QStringLiteral("%S 无法作为图片读取，背景没有改变。"))
                           .replace(QStringLiteral("%S"), DisplayPath(file)),
                       false, 0);
        return;
    }
    edtimg->setText(DisplayPath(file));
    const QImage picture = TQBKImageList::DecodePicture(file, PrivewWindow->size());
    PrivewWindow->SetPicture(QPixmap::fromImage(picture));
    if (Main().CurrentProject) {
        Main().CurrentProject->SetBackground(file);
        ShowProjectChoices();  // no built-in thumbnail is framed now
    }
}

void TPageBackgroundSet::PlayAndChoose(const QString& path, bool choose) {
    errorShown_ = false;
    MediaPlayer1()->Stop();
    MediaPlayer1()->SetSource(QUrl());  // closes the file it had open
    if (choose && Main().CurrentProject) {
        musicBefore_ = Main().CurrentProject->Music();
        pendingMusic_ = path;
    } else {
        pendingMusic_.clear();
    }
    MediaPlayer1()->SetSource(PlayableUrl(path));
    if (MediaPlayer1()->Failed()) return;  // already reported
    MediaPlayer1()->Play();
    if (!pendingMusic_.isEmpty() && !MediaPlayer1()->Failed())
        Main().CurrentProject->SetMusic(pendingMusic_);
    // The music is chosen all the same; the author learns once why the preview is silent.
    if (!noOutputSaid_ && !MediaPlayer1()->Failed() && !MediaPlayer1()->OutputAvailable()) {
        noOutputSaid_ = true;
        ShowMessageBox(LangText(QStringLiteral("MSG_NOSOUNDOUTPUT"),
                                QStringLiteral("这台电脑没有可用的声音输出，听不到音乐的试听。音乐仍会放入书籍。")),
                       false, 0);
    }
}

// The player answers asynchronously: a file it cannot open is reported after it was chosen, so
// the choice is taken back and the project keeps the music it had.
void TPageBackgroundSet::PlayerError() {
    // One file can raise several errors in a row (type, then stream); the first one is shown.
    if (errorShown_) return;
    errorShown_ = true;
    const QString message = MediaPlayer1()->ErrorString();
    if (!pendingMusic_.isEmpty() && Main().CurrentProject &&
        Main().CurrentProject->Music() == pendingMusic_)
        Main().CurrentProject->SetMusic(musicBefore_);
    pendingMusic_.clear();
    if (mediaPlayer1_) mediaPlayer1_->Stop();
    ShowProjectChoices();  // the tick goes back to the music the project kept
    ShowMessageBox(message.isEmpty() ? QStringLiteral("Cannot play the music file.") : message,
                   false, 0);
}

void TPageBackgroundSet::Music_ListClick(int row) {
    if (row < 0 || row >= Music_List->rowCount()) return;
    for (int r = 0; r < Music_List->rowCount(); ++r)
        Music_List->item(r, 0)->setText(r == row ? QStringLiteral("1") : QStringLiteral("0"));
    chosenMusicRow_ = row;
    edtmusic->clear();
    if (row == 0) {
        pendingMusic_.clear();
        if (Main().CurrentProject) Main().CurrentProject->SetMusic(QString());
        if (mediaPlayer1_) mediaPlayer1_->Stop();
        return;
    }
    PlayAndChoose(Music_List->item(row, 1)->data(Qt::UserRole).toString(), true);
}

void TPageBackgroundSet::Music_ListDblClick() {
    if (!Main().CurrentProject) return;
    const QString music = Main().CurrentProject->GetMusic();
    if (!music.isEmpty()) PlayAndChoose(music, false);
}

void TPageBackgroundSet::Btn_BrowseMusicClick() {
    const QString file = OpenFileDialog(this, Main().Settings.AudioFormat, FileKind::Audio);
    if (file.isEmpty() || !IsFileAt(file)) return;
    edtmusic->setText(DisplayPath(file));
    if (Main().CurrentProject) Main().CurrentProject->SetMusic(file);
    ShowProjectChoices();  // no row is the project's music now
}

void TPageBackgroundSet::StopMusic() {
    pendingMusic_.clear();
    if (mediaPlayer1_) mediaPlayer1_->Stop();
}

}  // namespace maker
