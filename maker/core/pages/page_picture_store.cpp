/*
 * Fills and arranges the project's picture library: a folder tree on the left supplies files, and
 * a thumbnail list with a preview shows what has been taken. Each change goes to the project
 * first, and the list here and the one on the editing page follow only if the project accepted it,
 * which keeps all three in the same order. The selection is mirrored between the two lists. The
 * lists count pictures from 1 and the project from 0, and SelectedPicture converts between them.
 * The places above the tree are read again by a timer that runs while the page is visible.
 */
#include "page_picture_store.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <utility>

#include "frm_main.h"
#include "frm_message_box.h"
#include "media/picture_check.h"
#include "frm_prompt.h"
#include "lang_text.h"
#include "media/dialogs.h"
#include "media/file_names.h"
#include "media/file_utils.h"
#include "platform/profile.h"
#include "media/qbk_image_list.h"
#include "page_edit_qbk.h"
#include "tqbk.h"
#include "txt_page_mag_picture.h"
#include "widgets.h"

namespace maker {

TPagePictureStoreHouse::TPagePictureStoreHouse(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "PictureStoreHouse", parent) {
    auto* disk = Named(new TImage(this), "Image_LocalDisk", QStringLiteral("LocalDisk.bmp"));
    disk->setGeometry(20, 20, 330, 30);
    AddLabel("Main_Lab_PictureLibrary", "Main_Lab_PictureLibrary", QStringLiteral("图库"), 372, 190);

    // The place (home, pictures, each mounted volume), then its folders and files with the
    // platform's icons.
    Cmb_Places = Named(new QComboBox(this), "Cmb_Places");
    Cmb_Places->setGeometry(20, 58, 330, 26);
    SelectPathModel = new QFileSystemModel(this);
    // Without QDir::Hidden in the filter, hidden files and folders do not appear in the tree.
    SelectPathModel->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    SelectPath = Named(new QTreeView(this), "SelectPath");
    SelectPath->setModel(SelectPathModel);
    // Column 0 is the name; the model's other columns (size, type, date) are hidden to leave the
    // width to it.
    for (int column = 1; column < SelectPathModel->columnCount(); ++column)
        SelectPath->hideColumn(column);
    SelectPath->header()->hide();
    SelectPath->setGeometry(20, 90, 330, 490);
    // The tree and the places are filled when the page is first shown (or a folder is chosen
    // before): reading the folders costs the start of the program nothing.
    connect(Cmb_Places, &QComboBox::activated, this, [this](int index) {
        // The activated signal comes from the author's choice alone, so setting the index in
        // SetRootPath does not lead back here.
        const QString folder = Cmb_Places->itemData(index).toString();
        if (!folder.isEmpty()) SetRootPath(folder);
    });
    PlacesTimer = new QTimer(this);
    PlacesTimer->setInterval(2000);
    connect(PlacesTimer, &QTimer::timeout, this, &TPagePictureStoreHouse::RefreshPlaces);

    Image_PictureLibPreview = Named(new TImage(this), "Image_PictureLibPreview");
    Image_PictureLibPreview->SetAutoSize(false);
    Image_PictureLibPreview->setGeometry(372, 20, 220, 160);
    QBKImageList_Tag = Named(new TQBKImageList(this), "QBKImageList_Tag");
    QBKImageList_Tag->Configure(5, 4, 112, 81, 10, 5);
    QBKImageList_Tag->move(380, 217);
    QBKImageList_Tag->SetShapeBorderColor(TQBKImageList::kHostFrameColor);
    QBKImageList_Tag->SetPreviewImage(Image_PictureLibPreview, [this](const QPixmap& picture) {
        Image_PictureLibPreview->SetPicture(picture);
    });
    Btn_LibArrowLeft = AddButton("Btn_LibArrowLeft", "Arrow_Left", QStringLiteral("<"), QRect(356, 370, 20, 60));
    Btn_LibArrowRight = AddButton("Btn_LibArrowRight", "Arrow_Right", QStringLiteral(">"), QRect(990, 370, 20, 60));

    // Two rows right of the preview, each button wide enough for its caption in every language:
    // adding and removing, then the moves and the turns.
    int left = 610;
    int top = 96;
    // left and top are captured by reference, and each call moves left on by its width plus 8. The
    // order of the calls is thus the order on the screen: the second row starts at 610, 744, 862
    // and 900.
    const auto tool = [&](const char* name, const char* keyword, const QString& caption,
                          const QString& hint, int width) {
        TsuiImageButton* button = AddButton(name, keyword, caption, QRect(left, top, width, 30), hint);
        left += width + 8;
        return button;
    };
    Btn_AddPicToLibrary = tool("Btn_AddPicToLibrary", "AddPicToLibrary", QStringLiteral("添加"), {}, 160);
    Btn_DeleteFromLib = tool("Btn_DeleteFromLib", "deleteFromLib", {}, QStringLiteral("移除"), 100);
    left = 610;
    top = 136;
    Btn_MoveToFront = tool("Btn_MoveToFront", "MoveToFront", QStringLiteral("↑"), {}, 126);
    Btn_MoveToBack = tool("Btn_MoveToBack", "MoveToBack", QStringLiteral("↓"), {}, 110);
    Btn_RotateRight = tool("Btn_RotateRight", "RotateRight", {}, QStringLiteral("右转90度"), 30);
    Btn_RotateLeft = tool("Btn_RotateLeft", "RotateLeft", {}, QStringLiteral("左转90度"), 30);
    // RotateClick reads these tags: 0 turns left, anything else right.
    SetTag(Btn_RotateLeft, 0);
    SetTag(Btn_RotateRight, 1);

    connect(Btn_AddPicToLibrary, &QAbstractButton::clicked, this, [this] { Btn_AddPicToLibraryClick(); });
    connect(Btn_DeleteFromLib, &QAbstractButton::clicked, this, [this] { Btn_DeleteFromLibClick(); });
    connect(Btn_MoveToFront, &QAbstractButton::clicked, this, [this] { Btn_MoveToFrontClick(); });
    connect(Btn_MoveToBack, &QAbstractButton::clicked, this, [this] { Btn_MoveToBackClick(); });
    for (TsuiImageButton* turn : {Btn_RotateLeft, Btn_RotateRight})
        connect(turn, &QAbstractButton::clicked, this, [this, turn] { RotateClick(TagOf(turn)); });
    connect(Btn_LibArrowLeft, &QAbstractButton::clicked, QBKImageList_Tag, &TQBKImageList::ScrollPrior);
    connect(Btn_LibArrowRight, &QAbstractButton::clicked, QBKImageList_Tag, &TQBKImageList::ScrollNext);
    connect(QBKImageList_Tag, &TQBKImageList::OnImgClick, this,
            &TPagePictureStoreHouse::QBKImageList_TagImgClick);
}

// Separate from the constructor because MagLib() reaches through the editing page, which has to
// exist by then.
void TPagePictureStoreHouse::ConnectMirror() {
    // One selection: whichever list the author touched, the other selects the same picture, so
    // Remove, Move and Turn act on one picture in the project and both lists.
    connect(&MagLib(), &TQBKImageList::OnImgSelect, this, [this](int index) {
        QBKImageList_Tag->SelectImg(index);
        QBKImageList_Tag->ShowSelectedPreview();
    });
}

// Answers the project's index of the selected picture, or -1 without a selection: the third
// thumbnail gives 2. It also selects that picture in the editing page's list, which the callers
// need, since they go on to change the current picture of both lists.
int TPagePictureStoreHouse::SelectedPicture() {
    const int index = QBKImageList_Tag->CurrentIndex();
    if (index < 1 || index > QBKImageList_Tag->Count()) return -1;
    MagLib().SelectImg(index);
    return index - 1;
}

namespace {
TPagePictureStoreHouse::VolumeSource& Volumes() {
    static TPagePictureStoreHouse::VolumeSource source;
    return source;
}
}  // namespace

// Hands back the former source, so that a caller can put it back later. While the source is empty,
// Places reads the real volumes through MountedVolumes.
TPagePictureStoreHouse::VolumeSource TPagePictureStoreHouse::SetVolumeSource(VolumeSource source) {
    return std::exchange(Volumes(), std::move(source));
}

QStringList TPagePictureStoreHouse::MountedVolumes() {
    // Memory, kernel and package file systems hold no pictures of the author's.
    static const QStringList system{"proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "cgroup", "cgroup2",
                                    "securityfs", "debugfs", "tracefs", "configfs", "fusectl", "pstore",
                                    "bpf", "mqueue", "hugetlbfs", "binfmt_misc", "efivarfs", "autofs",
                                    "squashfs", "overlay", "nsfs", "rpc_pipefs", "ramfs"};
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // A volume that is not ready, such as a drive without a medium, would give a place that
        // cannot be opened.
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        if (system.contains(QString::fromLatin1(volume.fileSystemType()))) continue;
        // Under /run only /run/media is kept, where desktops commonly mount removable disks: a
        // stick at /run/media/user/stick stays in the list, /run/lock does not.
        if (root != QLatin1String("/") &&
            (root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys")) ||
             root.startsWith(QLatin1String("/dev")) || root.startsWith(QLatin1String("/boot")) ||
             root.startsWith(QLatin1String("/snap")) ||
             (root.startsWith(QLatin1String("/run")) && !root.startsWith(QLatin1String("/run/media")))))
            continue;
        roots << root;
    }
    return roots;
}

QList<QPair<QString, QString>> TPagePictureStoreHouse::Places() const {
    // The order of the add calls decides the captions. A folder that is already listed under the
    // same clean path is dropped, so a picture folder that is the home folder itself appears once,
    // as home.
    QList<QPair<QString, QString>> places;
    const auto add = [&places](const QString& caption, const QString& folder) {
        if (folder.isEmpty() || !IsFolderAt(folder)) return;
        const QString clean = QDir::cleanPath(folder);
        for (const auto& place : places)
            if (place.second == clean) return;
        places.append({caption, clean});
    };
    add(LangText(QStringLiteral("PicLib_Place_Home"), QStringLiteral("主文件夹")), QDir::homePath());
    add(LangText(QStringLiteral("PicLib_Place_Pictures"), QStringLiteral("图片")),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    const QStringList volumes = Volumes() ? Volumes()() : MountedVolumes();
    for (const QString& root : volumes) {
        const QStorageInfo volume(root);
        QString name = volume.isValid() ? volume.name() : QString();
        // The root has a caption of its own whatever its volume is called; another volume without
        // a name takes the last part of its mount path.
        if (root == QLatin1String("/"))
            name = LangText(QStringLiteral("PicLib_Place_Computer"), QStringLiteral("计算机"));
        else if (name.isEmpty())
            name = DisplayPath(FileNameOf(root));
        // The path in brackets tells two volumes of the same name apart. Both values go into one
        // arg call, so a "%2" inside a volume's name is not taken for the second placeholder.
        add(QStringLiteral("%1 (%2)").arg(name, DisplayPath(root)), root);
    }
    return places;
}

void TPagePictureStoreHouse::RefreshPlaces() {
    const QList<QPair<QString, QString>> places = Places();
    QList<QPair<QString, QString>> shown;
    for (int i = 0; i < Cmb_Places->count(); ++i)
        shown.append({Cmb_Places->itemText(i), Cmb_Places->itemData(i).toString()});
    // The timer calls this every two seconds. Leaving when captions and folders are unchanged
    // keeps the box from being emptied and refilled under the author's hand.
    if (shown == places) return;
    const QString chosen = Cmb_Places->currentData().toString();
    // Held until the method ends, so neither the refill nor the choice of an entry is signalled as
    // a change.
    const QSignalBlocker quiet(Cmb_Places);
    Cmb_Places->clear();
    for (const auto& [caption, folder] : places) Cmb_Places->addItem(caption, folder);
    // With no place chosen, the tree's root is looked up instead: if that folder has meanwhile
    // become a place, such as a volume just mounted, the box now names it.
    const int again = Cmb_Places->findData(chosen.isEmpty() ? QDir::cleanPath(SelectPathModel->rootPath()) : chosen);
    if (again >= 0) {
        Cmb_Places->setCurrentIndex(again);
    } else if (!chosen.isEmpty() && Cmb_Places->count() > 0) {
        // The place shown went away (a stick pulled out): the tree goes back to the first place.
        Cmb_Places->setCurrentIndex(0);
        SetRootPath(Cmb_Places->itemData(0).toString());
    } else {
        // Needed because adding the first item to an empty box selects that item by itself.
        Cmb_Places->setCurrentIndex(-1);  // the tree shows a folder that is none of the places
    }
}

namespace {

constexpr const char16_t* kLibrarySection = u"PictureLibrary";
constexpr const char16_t* kLastFolderKey = u"LastFolder";

// Goes through the encoded bytes of the name, so the path opens the same file that Qt means.
std::filesystem::path PathOf(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

}  // namespace

QString TPagePictureStoreHouse::StartFolder() const {
    const QString written = Main().Folders.WrittenConfig;
    if (!written.isEmpty()) {
        const platform::ProfileFile config(PathOf(written));
        const QString last =
            QString::fromStdU16String(config.ReadString(kLibrarySection, kLastFolderKey, u""));
        // The remembered folder counts only while it exists. If it was on a stick that is no
        // longer there, the search goes on to the picture folder and then to home.
        if (!last.isEmpty() && QFileInfo(last).isDir()) return QDir::cleanPath(last);
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return QDir::cleanPath(pictures);
    return QDir::homePath();
}

void TPagePictureStoreHouse::RememberFolder(const QString& folder) {
    const QString written = Main().Folders.WrittenConfig;
    if (written.isEmpty() || folder.isEmpty()) return;
    platform::ProfileFile config(PathOf(written));
    const std::u16string value = QDir::cleanPath(folder).toStdU16String();
    // Compared first, so adding many pictures from one folder does not write the configuration
    // again each time.
    if (config.ReadString(kLibrarySection, kLastFolderKey, u"") != value)
        config.WriteString(kLibrarySection, kLastFolderKey, value);  // a setting: no word if it fails
}

void TPagePictureStoreHouse::showEvent(QShowEvent* event) {
    // The first time the page shows, the tree opens where the pictures were taken from last time,
    // else in the picture folder, else at home.
    if (!rootChosen_) OpenAt(StartFolder());
    // Volumes may have come or gone while the timer stood still, so the places are read at once
    // instead of two seconds later.
    RefreshPlaces();
    PlacesTimer->start();
    TMakerPage::showEvent(event);
}

void TPagePictureStoreHouse::hideEvent(QHideEvent* event) {
    PlacesTimer->stop();
    TMakerPage::hideEvent(event);
}

void TPagePictureStoreHouse::OpenAt(const QString& folder) {
    // The tree starts at the place holding the folder (home, the pictures, a volume), with the
    // folder chosen and open: the author can go up and sideways from there.
    RefreshPlaces();
    // The longest place that holds the folder wins. With the places /home/a, /home/a/Pictures and
    // /, the folder /home/a/Pictures/trip lies in all three, and the tree starts at
    // /home/a/Pictures.
    QString place;
    for (int i = 0; i < Cmb_Places->count(); ++i) {
        const QString candidate = Cmb_Places->itemData(i).toString();
        // The slash added to the candidate keeps /home/ab from counting as part of /home/a. The
        // root is tested separately, because adding a slash to it would give "//".
        const bool holds = folder == candidate || candidate == QLatin1String("/") ||
                           folder.startsWith(candidate + QLatin1Char('/'));
        if (holds && candidate.size() > place.size()) place = candidate;
    }
    // No place holds the folder, so the folder itself becomes the top of the tree.
    if (place.isEmpty()) {
        SetRootPath(folder);
        return;
    }
    SetRootPath(place);
    if (folder == place) return;
    const QModelIndex at = SelectPathModel->index(folder);
    // Being the current entry makes the folder the answer of SelectedPath, so the add button can
    // take it without a further click.
    SelectPath->setCurrentIndex(at);
    SelectPath->expand(at);
    SelectPath->scrollTo(at, QAbstractItemView::PositionAtTop);
}

void TPagePictureStoreHouse::SetRootPath(const QString& folder) {
    // Set for every caller, so a folder opened before the page is first shown is not replaced by
    // showEvent.
    rootChosen_ = true;
    SelectPath->setRootIndex(SelectPathModel->setRootPath(folder));
    const QSignalBlocker quiet(Cmb_Places);
    // findData gives -1 for a folder that is none of the places, and the box then shows no choice.
    Cmb_Places->setCurrentIndex(Cmb_Places->findData(QDir::cleanPath(folder)));
}

QString TPagePictureStoreHouse::SelectedPath() const {
    const QModelIndex index = SelectPath->currentIndex();
    // The tree shows a name that is not UTF-8 with U+FFFD: the file meant is found by its bytes.
    return index.isValid() ? ExactChosenPath(SelectPathModel->filePath(index)) : QString();
}

void TPagePictureStoreHouse::SelectFile(const QString& path) {
    SelectPath->setCurrentIndex(SelectPathModel->index(path));
}

// Returns a reference without a test: the editing page and its picture page must be built before
// any method that uses this runs.
TQBKImageList& TPagePictureStoreHouse::MagLib() const {
    return *Main().PageEditQBKFile->TxtPageMagPicture->QBKImageList_MagLib;
}

// Made on first use and kept afterwards. AddOnePicture looks at prompt_ directly instead, so
// adding a single file does not create the window.
TFrm_Prompt* TPagePictureStoreHouse::Prompt() {
    if (prompt_ == nullptr) {
        prompt_ = new TFrm_Prompt(&Main());
        prompt_->hide();
    }
    return prompt_;
}

// Empties the two lists and the preview only; the project's own pictures are not touched here.
void TPagePictureStoreHouse::ClearLibrary() {
    QBKImageList_Tag->ClearImgs();
    MagLib().ClearImgs();
    Image_PictureLibPreview->Clear();
}

// Needs an open project. It answers false when the project refuses the file and also when the list
// cannot show it; the callers name to the author only files found in SkippedFiles. The project
// comes first because its index is what allows the entry to be taken out again.
bool TPagePictureStoreHouse::AddOnePicture(const QString& file) {
    TQBK& project = *Main().CurrentProject;
    const int index = project.AddPicture(file);
    if (index < 0) return false;
    // A file that passes the name test but does not decode is taken back out of the project, so
    // the lists and the project stay in step.
    if (QBKImageList_Tag->AddImg(file, false, 0) == 0) {
        project.DeletePicture(index);
        return false;
    }
    if (prompt_ != nullptr && prompt_->isVisible())
        prompt_->Lbl_filename->setText(DisplayPath(FileNameOf(file)));
    // Reached only after the first list has accepted the file, so the editing page's list never
    // holds a picture that the other one lacks.
    MagLib().AddImg(file, false, 0);
    return true;
}

void TPagePictureStoreHouse::Btn_AddPicToLibraryClick() {
    if (!Main().CurrentProject) return;
    {
        // Nothing chosen in the tree (or a file that is no picture): say what to do.
        const QString chosen = SelectedPath();
        const QFileInfo what(chosen);
        if (chosen.isEmpty() || !(what.isDir() || (what.isFile() && IsPictureFile(chosen)))) {
            ShowMessageBox(LangText(QStringLiteral("MSG_PicLib_ChooseFirst"),
                                    QStringLiteral("请先在左边选择一张图片或一个图片文件夹，再点“添加图片”。")),
                           false, 0);
            return;
        }
        // Kept for StartFolder: a chosen folder itself, or the folder that holds a chosen file.
        RememberFolder(what.isDir() ? what.absoluteFilePath() : what.absolutePath());
    }
    // The destructor lowers the flag and enables the list on every way out, including the early
    // return inside the loop.
    struct BusyGuard {
        TFrmMain& main;
        TQBKImageList& list;
        ~BusyGuard() {
            main.Building = false;
            list.setEnabled(true);
        }
    } guard{Main(), *QBKImageList_Tag};
    Main().Building = true;
    // The loop below processes events, so without this the author could select or scroll
    // thumbnails while they are being added.
    QBKImageList_Tag->setEnabled(false);

    const QString path = SelectedPath();
    if (IsFolderAt(path)) {
        QStringList files;
        ListFiles(files, AbsolutePathOf(path) + u'/', QStringLiteral("*.*"));
        TFrm_Prompt* prompt = Prompt();
        prompt->Gauge1->setRange(0, static_cast<int>(files.size()));
        prompt->Gauge1->setValue(0);
        prompt->Lbl_filename->clear();
        prompt->CentreOn(&Main());
        prompt->show();
        const QPointer<TFrm_Prompt> alive(prompt);
        QStringList leftOut;
        for (const QString& file : files) {
            // The range is the number of files found, so each one counts, picture or not, and the
            // bar reaches its end.
            prompt->Gauge1->setValue(prompt->Gauge1->value() + 1);
            QCoreApplication::processEvents();
            // While events were processed the window may have been destroyed or the project
            // closed. This test has to stay between processEvents and the next use of either,
            // since AddOnePicture dereferences the project.
            if (!alive || !Main().CurrentProject) return;
            // A file that is no picture by IsPictureFile is passed over without a word. Pictures
            // that could not be shown are collected, so one message after the loop replaces an
            // interruption for each.
            if (IsPictureFile(file) && !AddOnePicture(file) && QBKImageList_Tag->SkippedFiles().contains(file))
                leftOut << file;
        }
        prompt->hide();
        ShowLeftOutFiles(leftOut);
    } else if (IsFileAt(path) && IsPictureFile(path)) {
        if (!AddOnePicture(path) && QBKImageList_Tag->SkippedFiles().contains(path)) ShowLeftOutFiles({path});
    }
}

void TPagePictureStoreHouse::Btn_DeleteFromLibClick() {
    if (!Main().CurrentProject) return;
    // SelectedPicture has just selected the same thumbnail in both lists, so the two DeleteCurrent
    // calls remove the picture that the project dropped.
    if (Main().CurrentProject->DeletePicture(SelectedPicture())) {
        QBKImageList_Tag->DeleteCurrent();
        MagLib().DeleteCurrent();
    }
}

void TPagePictureStoreHouse::Btn_MoveToFrontClick() {
    if (!Main().CurrentProject) return;
    // The lists move only if the project did. A thumbnail moved alone would stand at the position
    // of another picture's entry, and later changes would act on the wrong one.
    if (Main().CurrentProject->MovePictureUp(SelectedPicture())) {
        QBKImageList_Tag->MovePrior();
        MagLib().MovePrior();
    }
}

void TPagePictureStoreHouse::Btn_MoveToBackClick() {
    if (!Main().CurrentProject) return;
    if (Main().CurrentProject->MovePictureDown(SelectedPicture())) {
        QBKImageList_Tag->MoveNext();
        MagLib().MoveNext();
    }
}

void TPagePictureStoreHouse::RotateClick(int tag) {
    if (!Main().CurrentProject) return;
    // The project's angle is a clockwise turn: a left turn takes 90 degrees off, a right one adds.
    const int angle = Main().CurrentProject->RotatePicture(SelectedPicture(), tag == 0 ? -90 : 90);
    // A negative answer means that nothing was turned, so the thumbnails stay as they are.
    if (angle < 0) return;
    // The lists show the project's angle as a clockwise turn; 0 reloads the picture unturned.
    QBKImageList_Tag->RotateCurrent(false, angle / 90);
    // Both lists receive the whole angle in quarter turns, not the step: a picture at 90 turned
    // right comes back as 180, and they get 2.
    MagLib().RotateCurrent(false, angle / 90);
    QBKImageList_Tag->ShowSelectedPreview();  // the big picture turns with its thumbnail
}

// The opposite direction of ConnectMirror: a click here selects and previews the same picture on
// the editing page.
void TPagePictureStoreHouse::QBKImageList_TagImgClick(int index) {
    MagLib().SelectImg(index);
    MagLib().ShowSelectedPreview();
}

}  // namespace maker
