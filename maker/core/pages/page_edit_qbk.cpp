/*
 * Builds the editing step: a side notebook of nine tool pages, the editor control beside it, and a
 * floating bar whose buttons switch the notebook page and the editor's mode together. Dropped or
 * double-clicked thumbnails become AddImage or AddTextBox calls on the control, once a handler has
 * worked out the place in the editor's coordinates and found that the source file exists. The
 * constructor makes the pages and panels, HostEditor creates the control afterwards, and
 * ConnectDrops wires the thumbnail lists. Until HostEditor succeeds Editor() is null, so the
 * placing code tests for it first.
 */
#include "page_edit_qbk.h"

#include <QCursor>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <algorithm>

#include "frm_message_box.h"
#include "lang_text.h"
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
#include "frm_main.h"
#include "input_box.h"
#include "media/qbk_image_list.h"
#include "tqbk.h"
#include "widgets.h"
#include "media/file_names.h"

namespace maker {

TPageEditQBKFile::TPageEditQBKFile(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "EditQBKFile", parent) {
    Notebook_TxtPage = Named(new QStackedWidget(this), "Notebook_TxtPage");
    Notebook_TxtPage->setGeometry(0, 0, kSideWidth, kEditorHeight);
    TxtPageFont = new TTxtPageFont(main, Notebook_TxtPage);
    TxtPageImport = new TTxtPageImport(main, Notebook_TxtPage);
    TxtPageFlash = new TTxtPageFlash(main, Notebook_TxtPage);
    TxtPageMagPicture = new TTxtPageMagPicture(main, Notebook_TxtPage);
    TxtPageTools = new TTxtPageTools(main, Notebook_TxtPage);
    TxtPageSeal = new TTxtPageSeal(main, Notebook_TxtPage);
    TxtPageAudio = new TTxtPageAudio(main, Notebook_TxtPage);
    TxtPageVideo = new TTxtPageVideo(main, Notebook_TxtPage);
    TxtPageTextBox = new TTxtPageTextBox(main, Notebook_TxtPage);
    StopAudioRecording = [this] { TxtPageAudio->StopRecording(); };
    // The order of this list gives each page its index in the notebook. kPage in SelectToolsClick
    // counts on it (3 is the picture page, 8 the text boxes), so a page put in the middle would
    // shift the ones after it.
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
    CreateSelectTools();
    // Made after the two editor panels and the tool bar, so it is stacked above them. The control
    // that HostEditor adds later is a child of Panel_Editor and stays below the label.
    Lab_SamplePreview = Named(new QLabel(this), "Lab_SamplePreview", QStringLiteral("Main_Lab_SamplePreview"));
    Lab_SamplePreview->setText(LangText(QStringLiteral("Main_Lab_SamplePreview"),
                                        QStringLiteral("这是示例文字，只用来预览所选的文字样式，不是您的书。")));
    Lab_SamplePreview->setGeometry(Panel_Editor->x(), 0, kEditorWidth, 28);
    Lab_SamplePreview->setAlignment(Qt::AlignCenter);
    Lab_SamplePreview->setStyleSheet(
        QStringLiteral("QLabel { background: #fff4c2; color: #5a4500; border-bottom: 1px solid #d9b64a; }"));
    Lab_SamplePreview->hide();
}

// The floating tool bar: its picture has a grip of 20 pixels on the left, then six buttons.
void TPageEditQBKFile::CreateSelectTools() {
    Panel_SelectTools = Named(new QWidget(this), "Panel_SelectTools");
    Panel_SelectTools->resize(176, 32);
    PlaceToolBar();
    // The background comes before the buttons, so they lie above it and take their own clicks. The
    // event filter sits on the picture alone and sees the presses between and beside them.
    Image_ToolsBar = Named(new TImage(Panel_SelectTools), "Image_ToolsBar", QStringLiteral("ToolsBar.jpg"));
    Image_ToolsBar->setGeometry(0, 0, 176, 32);
    Image_ToolsBar->installEventFilter(this);
    struct Tool {
        const char* name;
        const char* keyword;
        const char* hint;
    };
    // The row number is the button's tag, which also indexes kPage and kMode in SelectToolsClick:
    // the three tables have to change together.
    static constexpr Tool kTools[] = {
        {"Btn_FloatBar_Picture", "FloatBar_Picture", "添加图片"},
        {"Btn_FloatBar_Text", "FloatBar_Text", "添加文本"},
        {"Btn_FloatBar_Tools", "FloatBar_Tools", "调节工具"},
        {"Btn_FloatBar_Seal", "FloatBar_Flash", "添加印章"},
        {"Btn_FloatBar_Audio", "FloatBar_Audio", "添加音频"},
        {"Btn_FloatBar_Video", "FloatBar_Video", "添加视频"},
    };
    for (int tag = 0; tag < 6; ++tag) {
        auto* button = Named(new TsuiImageButton(Panel_SelectTools), kTools[tag].name,
                             QLatin1String(kTools[tag].keyword));
        button->SetHint(QString::fromUtf8(kTools[tag].hint));
        // Buttons 24 wide at a step of 25: the first starts at 22, the last at 22 + 125 = 147 and
        // ends at 171, inside the bar's 176.
        button->setGeometry(22 + 25 * tag, 4, 24, 24);
        SetTag(button, tag);
        connect(button, &QAbstractButton::clicked, this, [this, tag] { SelectToolsClick(tag); });
        Btn_SelectTools[tag] = button;
    }
    Panel_SelectTools->hide();
}

// Over the spine at the foot of the spread, where it hides neither a side panel's controls nor
// the top of a page; the author moves it by its grip.
void TPageEditQBKFile::PlaceToolBar() {
    // With the present sizes this is x = 152 + (880 - 176) / 2 = 504 and y = 630 - 32 - 10 = 588.
    Panel_SelectTools->move(kSideWidth + 2 + (kEditorWidth - Panel_SelectTools->width()) / 2,
                            kEditorHeight - Panel_SelectTools->height() - 10);
}

void TPageEditQBKFile::HideDragImages() {
    for (TQBKImageList* list : Main().findChildren<TQBKImageList*>()) list->ShowDragImg(false);
}

void TPageEditQBKFile::SelectToolsClick(int tag) {
    HideDragImages();
    // Tag 4 is the audio button, so a recording goes on only when the author stays with the audio
    // page.
    if (tag != 4 && StopAudioRecording) StopAudioRecording();
    // Side page and editing mode of each button: pictures, text boxes, tools, seals, audio, video.
    static constexpr int kPage[] = {3, 8, 4, 5, 6, 7};
    // Modes by tag: the text-box button sets 3, the tools button 2, and the buttons that add media
    // share 1. PlaceCoverInputBox sets the same 3 itself.
    static constexpr std::int16_t kMode[] = {1, 3, 2, 1, 1, 1};
    if (tag < 0 || tag > 5) return;
    // The seals are loaded before their page is brought to the front.
    if (tag == 3) TxtPageSeal->LoadFirstSort();
    Notebook_TxtPage->setCurrentIndex(kPage[tag]);
    // Without an editor control the side page still changes; only the mode is left alone.
    if (platform::TQBKMakerCtl* editor = Editor()) editor->SetMakeMode(kMode[tag]);
}

// The tool bar moves with the pointer while its background is held.
bool TPageEditQBKFile::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Image_ToolsBar) return TMakerPage::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    // Events that carry no mouse data, such as paint, go on to the picture untouched.
    if (mouse == nullptr) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton) return false;
        // The grab point is kept in the picture's coordinates. The picture starts at the panel's
        // own corner, so it is also the pointer's offset inside the whole bar.
        toolsGrab_ = mouse->position().toPoint();
        toolsMoving_ = true;
        return true;
    case QEvent::MouseMove: {
        if (!toolsMoving_ || !(mouse->buttons() & Qt::LeftButton)) return false;
        // The pointer in page coordinates less the grab offset is the bar's new corner: grabbed at
        // (5, 10) with the pointer now at (400, 300), the bar goes to (395, 290). The two clamps
        // keep the whole bar on the page; std::clamp needs the page to be at least as large as the
        // bar.
        QPoint at = mapFromGlobal(mouse->globalPosition().toPoint()) - toolsGrab_;
        at.setX(std::clamp(at.x(), 0, width() - Panel_SelectTools->width()));
        at.setY(std::clamp(at.y(), 0, height() - Panel_SelectTools->height()));
        Panel_SelectTools->move(at);
        return true;
    }
    case QEvent::MouseButtonRelease:
        toolsMoving_ = false;
        return false;
    default:
        return false;
    }
}

// To be called once: a second call would connect each list again, and one drop would then place
// two things. The lists are read at the time of the call, so a list created later stays
// unconnected.
void TPageEditQBKFile::ConnectDrops() {
    using Drop = void (TPageEditQBKFile::*)(TQBKImageItem*, int, int);
    // The slots share one signature, so a pointer to the member picks the handler. The signal
    // gives the top offset before the left one, and the handlers keep that order.
    const auto connectDrop = [this](TQBKImageList* list, Drop drop) {
        if (list == nullptr) return;
        connect(list, &TQBKImageList::OnImgDropEnd, this,
                [this, drop](bool, TQBKImageItem* item, int posTop, int posLeft) {
                    (this->*drop)(item, posTop, posLeft);
                });
    };
    connectDrop(TxtPageMagPicture->QBKImageList_MagLib, &TPageEditQBKFile::MagLibDropEnd);
    if (TQBKImageList* library = TxtPageMagPicture->QBKImageList_MagLib)
        connect(library, &TQBKImageList::OnImgDblClick, this, &TPageEditQBKFile::MagLibDblClick);
    connectDrop(TxtPageSeal->QBKImageList_Seal, &TPageEditQBKFile::PictureDropEnd);
    connectDrop(TxtPageVideo->QBKImageList_Capture, &TPageEditQBKFile::PictureDropEnd);
    connectDrop(TxtPageImport->QBKImageList_Edit, &TPageEditQBKFile::EditDropEnd);
    connectDrop(TxtPageTextBox->QBKImageList_SelectInput, &TPageEditQBKFile::SelectInputDropEnd);
    connectDrop(TxtPageImport->QBKImageList_CoverInputBox, &TPageEditQBKFile::CoverInputBoxDropEnd);
    if (TQBKImageList* templates = TxtPageTextBox->QBKImageList_SelectInput)
        connect(templates, &TQBKImageList::OnImgDblClick, this, &TPageEditQBKFile::SelectInputDblClick);
    if (TQBKImageList* templates = TxtPageImport->QBKImageList_CoverInputBox)
        connect(templates, &TQBKImageList::OnImgDblClick, this, &TPageEditQBKFile::CoverInputBoxDblClick);
}

// For a cursor at (300, 200) in the control and grab offsets of 20 left and 30 top, the corner is
// (280, 170). Only the cursor has to be inside; the corner may be negative when the item was held
// far from its edge. The cursor is read now, not taken from the drop, so this belongs directly in
// the drop handler.
std::optional<QPoint> TPageEditQBKFile::DropCorner(int posTop, int posLeft) const {
    platform::TQBKMakerCtl* editor = Editor();
    QWidget* control = editor != nullptr ? editor->Widget() : nullptr;
    if (control == nullptr) return std::nullopt;
    const QPoint p = control->mapFromGlobal(QCursor::pos());
    if (!control->rect().contains(p)) return std::nullopt;
    return QPoint(static_cast<std::int16_t>(p.x() - posLeft), static_cast<std::int16_t>(p.y() - posTop));
}

int TPageEditQBKFile::CoverLeft() const {
    // Page 0 lies on the right half (x = 440) and page 1 on the left (x = 0). A missing editor
    // counts as page -1 and goes on to the reading direction, like the other page numbers.
    const int page = Editor() != nullptr ? Editor()->GetCurPage() : -1;
    if (page == 0) return kEditorWidth / 2;
    if (page == 1) return 0;
    // Without a page the reading direction decides: a vertical book's cover is on the right.
    return Main().TextDocFont.Horizontal == 1 ? 0 : kEditorWidth / 2;
}

namespace {

// An empty answer covers both a null item and a source file that is gone, so callers need one test
// before they use the item.
QString ExistingSource(const TQBKImageItem* item) {
    return item != nullptr && ExistsAt(item->SourcePath()) ? item->SourcePath() : QString();
}

}  // namespace

void TPageEditQBKFile::AddCoverPicture(const QString& path) {
    platform::TQBKMakerCtl* editor = Editor();
    // A negative page passes this test; CoverLeft then chooses the side by the reading direction.
    if (editor == nullptr || editor->GetCurPage() > 1 || !ExistsAt(path)) return;
    editor->AddImage(path, static_cast<std::int16_t>(CoverLeft()), 0, kEditorWidth / 2, kEditorHeight, 0);
}

// A 400 × 300 picture becomes 100 × 75. Centred on (430, 20) its corner would be (380, -17); the
// left page allows x from 0 to 340 and y from 0, so it lands at (340, 0). With an odd number of
// quarter turns the sides are swapped first, and the same picture takes 75 × 100.
QRect TPageEditQBKFile::PicturePlace(const QString& path, int quarterTurns, QPoint centre) {
    PictureFile source(path);  // by the bytes of its name
    QSize natural = source.IsOpen() ? source.Reader().size() : QSize();
    if (quarterTurns % 2 != 0) natural.transpose();
    const QSize box(100, 100);
    // A file whose size cannot be read gets the full 100 × 100. The lower bound of 1 matters for
    // very long pictures: 1000 × 5 would scale to a height of 0.
    const QSize size = natural.isValid() && !natural.isEmpty()
                           ? natural.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                           : box;
    QRect place(QPoint(centre.x() - size.width() / 2, centre.y() - size.height() / 2), size);
    const int half = kEditorWidth / 2;
    // The centre alone decides the page, and x = 440 already belongs to the right one. The clamp
    // below then keeps the picture from crossing the spine.
    const int pageLeft = centre.x() < half ? 0 : half;
    place.moveLeft(std::clamp(place.left(), pageLeft, pageLeft + half - place.width()));
    place.moveTop(std::clamp(place.top(), 0, kEditorHeight - place.height()));
    return place;
}

void TPageEditQBKFile::PlaceLibraryPicture(int index, QPoint centre) {
    if (Editor() == nullptr || !Main().CurrentProject) return;
    // Thumbnail lists count from 1, the project from 0.
    const std::optional<TTagInfo> picture = Main().CurrentProject->GetPictureInfo(index - 1);
    if (!picture || !ExistsAt(picture->PicName)) return;
    // Rotate is in degrees: 270 gives 3 quarter turns, so the rectangle is fitted to the swapped
    // sides, while AddImage receives the degrees themselves.
    const QRect place = PicturePlace(picture->PicName, picture->Rotate / 90, centre);
    const auto s16 = [](int v) { return static_cast<std::int16_t>(v); };
    Editor()->AddImage(picture->PicName, s16(place.x()), s16(place.y()), s16(place.width()),
                       s16(place.height()), s16(picture->Rotate));
}

QPoint TPageEditQBKFile::CurrentPageCentre() const {
    const int page = Editor() != nullptr ? Editor()->GetCurPage() : -1;
    const int left = page == 0 || page == 1 ? CoverLeft() : 0;
    // A page is 440 wide, so its centre is 220 from its left edge: (660, 315) on page 0, (220,
    // 315) on page 1 and on the inner spreads.
    return QPoint(left + kEditorWidth / 4, kEditorHeight / 2);
}

void TPageEditQBKFile::MagLibDropEnd(TQBKImageItem* dropImg, int posTop, int posLeft) {
    const std::optional<QPoint> at = DropCorner(posTop, posLeft);
    if (!at) return;
    // Centred where the dragged thumbnail was let go.
    const QSize dragged = dropImg != nullptr ? dropImg->size() : QSize(100, 100);
    // The list's selected index leads to the project's entry, which also holds the turn; the
    // dropped item supplies only its size. The dragged thumbnail therefore has to be the selected
    // one.
    PlaceLibraryPicture(TxtPageMagPicture->QBKImageList_MagLib->CurrentIndex(),
                        *at + QPoint(dragged.width() / 2, dragged.height() / 2));
}

void TPageEditQBKFile::MagLibDblClick(int index) {
    if (Editor() == nullptr || Editor()->GetCurPage() < 0) return;
    PlaceLibraryPicture(index, CurrentPageCentre());
}

void TPageEditQBKFile::PictureDropEnd(TQBKImageItem* dropImg, int posTop, int posLeft) {
    const std::optional<QPoint> at = DropCorner(posTop, posLeft);
    const QString path = ExistingSource(dropImg);
    if (!at || path.isEmpty()) return;
    // The offset of 50 turns the corner into the centre of the 100 × 100 box. A 400 × 300 seal
    // dropped with its corner at (200, 100) is centred on (250, 150) and takes 100 × 75 at (200,
    // 113).
    const QRect place = PicturePlace(path, 0, *at + QPoint(50, 50));
    const auto s16 = [](int v) { return static_cast<std::int16_t>(v); };
    Editor()->AddImage(path, s16(place.x()), s16(place.y()), s16(place.width()), s16(place.height()), 0);
}

void TPageEditQBKFile::EditDropEnd(TQBKImageItem* dropImg, int posTop, int posLeft) {
    if (Editor() == nullptr || Editor()->GetCurPage() > 1) return;
    // The corner itself is not used: a cover picture fills its page, so the drop only has to land
    // on the editor.
    if (!DropCorner(posTop, posLeft)) return;
    AddCoverPicture(ExistingSource(dropImg));
}

// Needs an editor and a non-null item; both callers make sure of them first. The item's tag finds
// the template, whose area tells the control where the text goes inside the picture.
void TPageEditQBKFile::AddTextBoxAt(TQBKImageItem* dropImg, QPoint at, std::int32_t frmColor,
                                    std::int32_t bkColor, const QString& fontName,
                                    std::uint32_t fontColor, int fontSize, int fontStyle,
                                    int fontAlign) {
    const TInputBox area = TemplateOf(Main().InputBoxTemplates, dropImg->Tag());
    const auto s16 = [](int v) { return static_cast<std::int16_t>(v); };
    Editor()->AddTextBox(dropImg->SourcePath(), s16(at.x()), s16(at.y()), 100, 100, s16(area.Left),
                         s16(area.Top), s16(area.Width), s16(area.Height), frmColor, bkColor,
                         fontName, static_cast<std::int32_t>(fontColor), s16(fontSize),
                         s16(fontStyle), s16(fontAlign));
}

void TPageEditQBKFile::PlaceSelectInput(TQBKImageItem* item, QPoint at) {
    if (Editor() == nullptr || ExistingSource(item).isEmpty()) return;
    const TMagDocFont& font = Main().MagTextBoxFont;
    AddTextBoxAt(item, at, static_cast<std::int32_t>(font.FrmColor), static_cast<std::int32_t>(font.BkColor),
                 font.FontName, font.FontColor, font.FontSize, font.FontStyle, font.FontAlign);
}

void TPageEditQBKFile::PlaceCoverInputBox(TQBKImageItem* item, QPoint at) {
    if (Editor() == nullptr || ExistingSource(item).isEmpty()) return;
    if (Editor()->GetCurPage() > 1) {
        // A text book's pages hold its text alone; the author is told where the box can go.
        ShowMessageBox(LangText(QStringLiteral("MSG_COVERBOXONCOVER"),
                                QStringLiteral("这些文字框放在封面上。请先翻到封面（“封面”按钮），再放文字框。")),
                       false, 0);
        return;
    }
    // The cover templates sit on the import page, which no button of the floating bar opens, so
    // the text-box mode has to be set here before the box is added.
    Editor()->SetMakeMode(3);
    const TTextDocCoverFont& font = Main().CoverTextFont;
    AddTextBoxAt(item, at, -1, -1, font.FontName, font.FontColor, font.FontSize, font.FontStyle, font.FontAlign);
}

void TPageEditQBKFile::SelectInputDropEnd(TQBKImageItem* dropImg, int posTop, int posLeft) {
    if (const std::optional<QPoint> at = DropCorner(posTop, posLeft)) PlaceSelectInput(dropImg, *at);
}

void TPageEditQBKFile::CoverInputBoxDropEnd(TQBKImageItem* dropImg, int posTop, int posLeft) {
    if (Editor() == nullptr) return;
    if (const std::optional<QPoint> at = DropCorner(posTop, posLeft)) PlaceCoverInputBox(dropImg, *at);
}

namespace {
// A new text box is 100 × 100: its corner for a box centred on centre.
QPoint TextBoxCorner(QPoint centre) { return centre - QPoint(50, 50); }
}  // namespace

void TPageEditQBKFile::SelectInputDblClick(int index) {
    if (Editor() == nullptr || Editor()->GetCurPage() < 0) return;
    // ExistingSource in PlaceSelectInput catches a null item. On an inner spread the corner is
    // (220 - 50, 315 - 50) = (170, 265).
    PlaceSelectInput(TxtPageTextBox->QBKImageList_SelectInput->Item(index), TextBoxCorner(CurrentPageCentre()));
}

void TPageEditQBKFile::CoverInputBoxDblClick(int index) {
    if (Editor() == nullptr || Editor()->GetCurPage() < 0) return;
    PlaceCoverInputBox(TxtPageImport->QBKImageList_CoverInputBox->Item(index), TextBoxCorner(CurrentPageCentre()));
}

// Defined here because the unique_ptr member needs the complete TQBKMakerCtl to delete it, and the
// header only declares that class.
TPageEditQBKFile::~TPageEditQBKFile() = default;

// The module's file name is appended to moduleDir as it stands, so moduleDir has to end with a
// separator. Registration comes before Create, which is given the same store.
bool TPageEditQBKFile::HostEditor(const platform::RegistryStore& store, const QString& moduleDir) {
    QString error;
    if (!platform::automation::RegisterOwnModule(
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
        // The control fills the panel from its corner, so places worked out from kEditorWidth and
        // kEditorHeight are the control's own coordinates.
        control->setGeometry(0, 0, kEditorWidth, kEditorHeight);
        control->show();
    }
    QBKMakerCtl1->SetControlBackColor(0x00FFFFFF);
    return true;
}

}  // namespace maker
