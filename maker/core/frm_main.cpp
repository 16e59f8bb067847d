/*
 * Builds and runs the maker's main window: frame, step bars, pages, start-up loading, closing, and
 * the path from the editor's messages back to the attribute controls. The constructor makes the
 * widgets, then FormCreate fills and skins them, and only after that are the workflow and the
 * project keeper made. The current font attributes are kept in MagTextBoxFont, TextDocFont and
 * CoverTextFont, which start from what the lists show; editor messages later replace the first or
 * the third, depending on the book kind. Those messages arrive through an event filter on the
 * whole application.
 */
#include "frm_main.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#include "tbook_type.h"
#include "color_box.h"
#include "dialogs.h"
#include "editor_notifications.h"
#include "file_utils.h"
#include "font_lists.h"
#include "frm_message_box.h"
#include "frm_system_set.h"
#include "lang_text.h"
#include "media/qbk_image_list.h"
#include "pages/txt_page_mag_picture.h"
#include "pages/page_background_set.h"
#include "pages/page_build_qbk.h"
#include "pages/page_edit_qbk.h"
#include "pages/txt_page_audio.h"
#include "media/picture_check.h"
#include "pages/page_picture_store.h"
#include "project/project_keeper.h"
#include "pages/page_select_type.h"
#include "platform/qt/menu_layer.h"
#include "pages/txt_page_flash.h"
#include "pages/txt_page_font.h"
#include "pages/txt_page_import.h"
#include "pages/txt_page_seal.h"
#include "pages/txt_page_textbox.h"
#include "pages/txt_page_tools.h"
#include "pages/txt_page_video.h"
#include "platform/language.h"
#include "platform/qt/flash_player.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "platform/registry_store.h"
#include "tqbk.h"
#include "widgets.h"
#include "workflow.h"

namespace maker {
namespace {

// The pages fill the space between these two: PageControl starts at kPageTop and is kBottomBarTop
// - kPageTop high, so it ends where the bottom bar begins.
constexpr int kBottomBarTop = TFrmMain::kHeight - 40;
constexpr int kPageTop = 60;

// findText gives -1 for a text the list does not hold, and index -1 leaves the box with nothing
// selected. The match is exact, case included.
void Select(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

}  // namespace

TFrmMain::TFrmMain(TStartOptions options, QWidget* parent)
    : TFrm_Base(parent, Qt::Window | Qt::FramelessWindowHint), options_(std::move(options)) {
    // Later paths are made by plain joining, such as AppDir + the menu movie's name, so the
    // closing slash has to be there before the first use.
    options_.AppDir = WithSlash(options_.AppDir);
    // FormCreate hands *registry_ to HostEditor, so the store has to exist before that call.
    registry_ = options_.RegistryDir.isEmpty()
                    ? std::make_unique<platform::RegistryStore>()
                    : std::make_unique<platform::RegistryStore>(options_.RegistryDir.toStdString());
    // The interface language first: pages that set texts of their own as they are made take
    // them in that language.
    LanguageId = ReadLanguageId(options_.AppDir);
    SetUiLanguage(options_.AppDir, LanguageId);
    CreateComponents();
    // Inside a constructor this call reaches TFrmMain::FormCreate, even if a derived class
    // overrides it. It uses the pages and labels that CreateComponents has just made, so the two
    // cannot change places.
    FormCreate();
    // The event filter is already at work by now, which is why it tests Workflow for null before
    // using it.
    Workflow = new TWorkflow(*this);
    ProjectKeeper = new TProjectKeeper(*this);
}

TFrmMain::~TFrmMain() {
    // The filter goes first, so that events sent while the window is being taken down no longer
    // reach its members.
    qApp->removeEventFilter(this);
    // Takes back the settings that LoadFoldersAndConfiguration gave to the file dialogs.
    SetFileDialogSettings({});
}

platform::TQBKMakerCtl* TFrmMain::Editor() const { return PageEditQBKFile->Editor(); }

void TFrmMain::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0xf4, 0xf8, 0xfc));
    shade.setColorAt(1, QColor(0xdd, 0xe8, 0xf3));
    painter.fillRect(rect(), shade);
}

// -1 stands for no open project, so it matches neither of the kinds 0 and 1 that
// TextBoxFontMessage tests.
int TFrmMain::ProjectKind() const { return CurrentProject ? CurrentProject->Kind() : -1; }

void TFrmMain::CreateComponents() {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("QBKMaker"));
    setFixedSize(kWidth, kHeight);
    // The window's own background (under the skin's picture) is painted by paintEvent; check
    // boxes and radio buttons take their look from TMakerStyle.
    Image_Back = Named(new TImage(this), "Image_Back", QStringLiteral("MainBack.jpg"));
    // Qt stacks siblings in the order they are made. This picture comes first and covers the whole
    // window, so the widgets made after it lie on top.
    Image_Back->setGeometry(rect());

    // The top strip: the logo, the window buttons, and the strip that moves the window.
    Image3 = Named(new TImage(this), "Image3");
    Image3->setGeometry(0, 0, kWidth, kTopStrip);
    Image3->setStyleSheet(QStringLiteral("background: #3a6ea5;"));
    Image3->setAttribute(Qt::WA_StyledBackground);
    connect(Image3, &TImage::MouseMoved, this, [this](QMouseEvent* event) {
        // A frameless window moves with the pointer while the strip is held.
        if ((event->buttons() & Qt::LeftButton) && windowHandle() != nullptr)
            windowHandle()->startSystemMove();
    });
    // The caption under the logo shows only while the logo picture is missing.
    auto* title = Named(new QLabel(QStringLiteral("QBK Maker"), this), "Lab_Title");
    // The caption ends at x = 150, inside the area of ImageQBKLOGO. The logo is made later and so
    // lies above it, which is how a loaded picture hides the text.
    title->setGeometry(10, 3, 140, 20);
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImageQBKLOGO = Named(new TImage(this), "ImageQBKLOGO", QStringLiteral("QbkLogo.bmp"));
    ImageQBKLOGO->setGeometry(0, 0, 150, kTopStrip);
    connect(ImageQBKLOGO, &TImage::MouseReleased, this, [this](QMouseEvent* event) {
        ImageQBKLOGOMouseUp(event->button(), event->modifiers());
    });
    Lab_Version = Named(new QLabel(this), "Lab_Version");
    Lab_Version->setGeometry(440, 3, 80, 20);
    Lab_Version->setStyleSheet(QStringLiteral("color: white;"));
    Lab_Version->hide();
    // This label stays hidden and carries a word: the skin translates labels, and FormCreate
    // copies the result to Btn_SystemSet and to the system menu.
    Lab_Main_SysteSet = Named(new QLabel(QStringLiteral("系统设置"), this), "Lab_Main_SysteSet",
                              QStringLiteral("Lab_Main_SysteSet"));
    Lab_Main_SysteSet->setGeometry(860, 3, 100, 20);
    Lab_Main_SysteSet->hide();
    // The borderless window's system menu: the top strip's right button or Alt+Space.
    SystemMenu = new QMenu(this);
    SystemMenu->setObjectName(QStringLiteral("SystemMenu"));
    // FormCreate renames these entries by position: 0 is the settings entry, 1 the separator, 2
    // minimise and 3 close. An entry put in between would shift those indexes.
    connect(SystemMenu->addAction(QStringLiteral("系统设置")), &QAction::triggered, this, &TFrmMain::Label_Click);
    SystemMenu->addSeparator();
    connect(SystemMenu->addAction(QStringLiteral("最小化")), &QAction::triggered, this, &TFrmMain::btn_minClick);
    connect(SystemMenu->addAction(QStringLiteral("关闭")), &QAction::triggered, this, &TFrmMain::btn_closeClick);
    Image3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { SystemMenu->popup(Image3->mapToGlobal(at)); });
    auto* systemKey = new QShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Space), this);
    connect(systemKey, &QShortcut::activated, this,
            [this] { SystemMenu->popup(mapToGlobal(QPoint(0, kTopStrip))); });
    // The keyword leads to both the hint text and the skin pictures. A negative tag marks a step
    // button, for which SkinImageButton loads the "_off.bmp" picture alone; window and bottom-bar
    // buttons keep tag 0.
    const auto button = [this](QWidget* parent, const char* name, const char* keyword,
                               const QString& caption, const QRect& geometry, int tag = 0) {
        auto* b = Named(new TsuiImageButton(parent), name, QLatin1String(keyword));
        b->setText(caption);
        b->setGeometry(geometry);
        SetTag(b, tag);
        return b;
    };
    btn_min = button(this, "btn_min", "Window_Mini", QStringLiteral("–"), QRect(kWidth - 62, 2, 28, 22));
    btn_close = button(this, "btn_close", "Window_close", QStringLiteral("×"), QRect(kWidth - 32, 2, 28, 22));

    // The step bars: one per book kind, shown by the workflow.
    // Step buttons stand 110 pixels wide with an arrow picture between each two.
    const auto stepBar = [this](const char* name, int steps) {
        auto* bar = Named(new QWidget(this), name);
        bar->setGeometry(171, 25, steps * 124, 34);
        // Each step takes 124 pixels, 110 for the button and 14 for the arrow after it. With 4
        // steps the arrows stand at x = 110, 234 and 358, between buttons at 0, 124, 248 and 372;
        // starting at 1 leaves no arrow after the last button.
        for (int i = 1; i < steps; ++i) {
            auto* arrow = Named(new TImage(bar), "Image_StepArrow", QStringLiteral("step_Arrow.jpg"));
            arrow->setGeometry(i * 124 - 14, 1, 14, 32);
        }
        bar->hide();
        return bar;
    };
    // In each bar the tag is the step's number with a minus sign, so step 3 has tag -3.
    Panel_Text = stepBar("Panel_Text", 4);
    Btn_Text_Background = button(Panel_Text, "Btn_Text_Background", "Step_SetBackground", QStringLiteral("1 背景"), QRect(0, 1, 110, 32), -1);
    Btn_Text_SetAttri = button(Panel_Text, "Btn_Text_SetAttri", "Step_attribute", QStringLiteral("2 属性"), QRect(124, 1, 110, 32), -2);
    Btn_Text_Edit = button(Panel_Text, "Btn_Text_Edit", "Step_Edit", QStringLiteral("3 编辑"), QRect(248, 1, 110, 32), -3);
    Btn_Text_MakeQBK = button(Panel_Text, "Btn_Text_MakeQBK", "Step_MakeQBK", QStringLiteral("4 制作"), QRect(372, 1, 110, 32), -4);
    Panel_Magazine = stepBar("Panel_Magazine", 4);
    Btn_Mag_background = button(Panel_Magazine, "Btn_Mag_background", "Step_SetBackground", QStringLiteral("1 背景"), QRect(0, 1, 110, 32), -1);
    Btn_Mag_PicLib = button(Panel_Magazine, "Btn_Mag_PicLib", "step_PicLibrary", QStringLiteral("2 图库"), QRect(124, 1, 110, 32), -2);
    Btn_Mag_Edit = button(Panel_Magazine, "Btn_Mag_Edit", "Step_Edit", QStringLiteral("3 编辑"), QRect(248, 1, 110, 32), -3);
    Btn_Mag_MakeQBK = button(Panel_Magazine, "Btn_Mag_MakeQBK", "Step_MakeQBK", QStringLiteral("4 制作"), QRect(372, 1, 110, 32), -4);
    Panel_flash = stepBar("Panel_flash", 2);
    Btn_flash_Edit = button(Panel_flash, "Btn_flash_Edit", "Step_Edit", QStringLiteral("1 编辑"), QRect(0, 1, 110, 32), -1);
    Btn_flash_MakeQBK = button(Panel_flash, "Btn_flash_MakeQBK", "Step_MakeQBK", QStringLiteral("2 制作"), QRect(124, 1, 110, 32), -2);

    PageControl = Named(new QStackedWidget(this), "PageControl");
    PageControl->setGeometry(0, kPageTop, kWidth, kBottomBarTop - kPageTop);
    // Each page is made inside the notebook: a page of many widgets moved in later is slow to
    // move (every child learns its new parent's font, palette and style).
    PageSelectType = new TPageSelectType(*this, PageControl);
    PageBackgroundSet = new TPageBackgroundSet(*this, PageControl);
    PagePictureStore = new TPagePictureStoreHouse(*this, PageControl);
    PageEditQBKFile = new TPageEditQBKFile(*this, PageControl);
    PageBuildQBKFile = new TPageBuildQBKFile(*this, PageControl);
    // This order gives the page indexes. PageSelectType becomes 0, the page FormCreate opens and
    // the one the Btn_SystemSet test below looks for.
    for (QWidget* page : std::initializer_list<QWidget*>{PageSelectType, PageBackgroundSet,
                                                        PagePictureStore, PageEditQBKFile,
                                                        PageBuildQBKFile})
        PageControl->addWidget(page);

    suiImageButton67 = button(this, "suiImageButton67", "Step_SetType", QStringLiteral("选择类型"), QRect(40, 26, 110, 32));
    // The bottom bar: the page strip on the left, Prior, Exit and Next on the right.
    Panel_PageControl = Named(new QWidget(this), "Panel_PageControl");
    Panel_PageControl->setGeometry(8, kBottomBarTop + 4, 706, 32);
    Panel_PageControl->hide();
    Btn_Prior = button(this, "Btn_Prior", "PriorStep", QStringLiteral("上一步"), QRect(kWidth - 318, kBottomBarTop + 5, 96, 30));
    Btn_Cancel = button(this, "Btn_Cancel", "Exit", QStringLiteral("退出"), QRect(kWidth - 214, kBottomBarTop + 5, 96, 30));
    Btn_Next = button(this, "Btn_Next", "NextStep", QStringLiteral("下一步"), QRect(kWidth - 110, kBottomBarTop + 5, 96, 30));
    Btn_Prior->hide();
    Btn_Next->hide();
    // The settings, reachable from the menu page where the bottom bar is otherwise empty.
    Btn_SystemSet = button(this, "Btn_SystemSet", "SystemSet", QStringLiteral("系统设置"),
                           QRect(14, kBottomBarTop + 5, 130, 30));
    connect(Btn_SystemSet, &QAbstractButton::clicked, this, &TFrmMain::Label_Click);
    // Connected after the pages were added, so the first page does not trigger it. The button
    // simply starts out visible with page 0 and changes when another page opens.
    connect(PageControl, &QStackedWidget::currentChanged, Btn_SystemSet,
            [this](int index) { Btn_SystemSet->setVisible(index == 0); });

    // Connect the window-level handlers; the workflow connects the step buttons.
    connect(btn_close, &QAbstractButton::clicked, this, &TFrmMain::btn_closeClick);
    connect(Btn_Cancel, &QAbstractButton::clicked, this, &TFrmMain::Btn_CancelClick);
    connect(btn_min, &QAbstractButton::clicked, this, &TFrmMain::btn_minClick);
    // Installed last, because the filter uses PageSelectType and PageBuildQBKFile. On qApp it sees
    // events before the object they are meant for, whichever window that object belongs to.
    qApp->installEventFilter(this);
}

// The start-up sequence.
void TFrmMain::FormCreate() {
    // The menu's pictures are read meanwhile, on a worker thread.
    PageSelectType->Main_MenuLayer->Prefetch(options_.AppDir + TPageSelectType::MenuMovieName(LanguageId));
    Building = false;
    BackgroundListLoaded = false;
    // Fills Folders, Settings and the attribute lists. It must come before ListFiles, which reads
    // Folders.BackgroundDir, and before InitialiseAttributeRecords, which reads the entries the
    // lists show.
    LoadFoldersAndConfiguration();

    // Texts set by code before the skin: the display-mode items and the picture-book menu.
    TTxtPageFont* font = PageEditQBKFile->TxtPageFont;
    // ApplyFormSkin has no case for radio buttons, so their texts are looked up here.
    font->rg_dispmode_Heng->setText(LangText(QStringLiteral("Main_group_DispMode_Heng"), QStringLiteral("横排")));
    font->rg_dispmode_Shu->setText(LangText(QStringLiteral("Main_group_dispMode_Shu"), QStringLiteral("竖排")));
    font->rg_dispmode_Heng->setChecked(true);
    TTxtPageFlash* flash = PageEditQBKFile->TxtPageFlash;
    flash->N1->setText(LangText(QStringLiteral("Main_Menu_MoveToFront"), QStringLiteral("Move Front")));
    flash->N2->setText(LangText(QStringLiteral("Main_Menu_MoveToBack"), QStringLiteral("Move Back")));
    flash->N3->setText(LangText(QStringLiteral("Main_Menu_Remove"), QStringLiteral("移除")));

    TFrm_Base::FormCreate();  // language texts and skin pictures
    for (TColorBox* colors : findChildren<TColorBox*>()) colors->ApplyLanguage();
    // Read after the skin step, because only then does the hidden label hold the word in the
    // interface language. The skin gives picture buttons a hint but no caption, so the caption is
    // set here as well.
    const QString settings = Lab_Main_SysteSet->text();
    Btn_SystemSet->setText(settings);
    Btn_SystemSet->SetHint(settings);
    const QList<QAction*> system = SystemMenu->actions();
    system[0]->setText(settings);
    system[2]->setText(LangText(QStringLiteral("Main_Menu_Minimize"), QStringLiteral("最小化")));
    system[3]->setText(LangText(QStringLiteral("Main_Menu_Close"), QStringLiteral("关闭")));

    ListFiles(BackgroundFiles, Folders.BackgroundDir, QStringLiteral("*.jpg"));
    // The category file follows the system's language, not the interface language.
    BookCategories = std::make_unique<TBookType>(TBookType::ForSystemLanguage(options_.AppDir));
    PageControl->setCurrentIndex(0);
    PageBuildQBKFile->FillCategoryLists(*BookCategories);

    PlaceRunTimeControls();
    // With an empty ModuleDir no editor is hosted here, so code that needs Editor() tests it for
    // null first, as PrepareEditingLists does.
    if (!options_.ModuleDir.isEmpty()) PageEditQBKFile->HostEditor(*registry_, WithSlash(options_.ModuleDir));
    // The editing lists wait until the menu is on screen: the author meets them only later.
    connect(PageSelectType, &TPageSelectType::MenuClickable, this,
            [this] { QTimer::singleShot(0, this, &TFrmMain::EnsureEditingLists); });
    QLineEdit* link = PageEditQBKFile->TxtPageTools->Edit_HttpLnk;
    link->setToolTip(link->text());
    // Takes the entries the controls show now. Before the lists were filled it would record empty
    // font names and size 0.
    InitialiseAttributeRecords();
    PageSelectType->LoadMenuMovie(options_.AppDir, LanguageId);
}

void TFrmMain::LoadFoldersAndConfiguration() {
    // A value given in the options decides, even when it is false. The folder itself is tested
    // only when no value was given.
    const bool writable = options_.AppDirWritable ? *options_.AppDirWritable
                                                  : IsFolderWritable(options_.AppDir);
    // An empty UserDataDir option means the usual folder. Folders and Settings are filled through
    // the two pointers, so nothing below may read them earlier.
    LoadFoldersAndConfig(options_.AppDir, writable,
                         options_.UserDataDir.isEmpty() ? UserDataDir() : options_.UserDataDir,
                         LanguageId, &Folders, &Settings);
    // The file dialogs start where the author last picked a file of their kind.
    SetFileDialogSettings(Folders.WrittenConfig);
    FillAttributeLists();
    PageEditQBKFile->TxtPageSeal->FillSealSorts();
    PageBackgroundSet->FillMusicList(Folders.MusicDir, Settings.MusicFormat);
}

void TFrmMain::FillAttributeLists() {
    QStringList families;
    InstalledFontNames(families);
    // Follows the system's language rather than LanguageId, so a Chinese system keeps a Chinese
    // font under an English interface. The name has the installed spelling, which the exact search
    // in Select needs; an empty name leaves the boxes unselected.
    const QString family = DefaultFontFamily(platform::SystemDefaultLanguageId(), families);
    PageEditQBKFile->TxtPageFont->DefaultFamily = family;
    TTxtPageFont* font = PageEditQBKFile->TxtPageFont;
    TTxtPageImport* cover = PageEditQBKFile->TxtPageImport;
    TTxtPageTextBox* box = PageEditQBKFile->TxtPageTextBox;
    int listWidth = -1;  // the three lists hold the same names: measured once
    for (QComboBox* names : {font->Cmb_FontNamea, box->Cmb_FontName, cover->Cmb_FontNamex}) {
        // Emptied first, so a further call replaces the names instead of doubling them.
        names->clear();
        names->addItems(families);
        Select(names, family);
        // The narrow box shows the chosen name cut; its list is as wide as the longest name.
        if (listWidth < 0) listWidth = names->view()->sizeHintForColumn(0) + 24;
        // The width was measured after addItems, since the view works it out from the rows it
        // holds. The first box sets listWidth and the other two reuse it.
        names->view()->setMinimumWidth(listWidth);
        names->view()->setTextElideMode(Qt::ElideNone);
        for (int i = 0; i < names->count(); ++i) names->setItemData(i, names->itemText(i), Qt::ToolTipRole);
    }
    for (QComboBox* spacing : {font->Cmb_LindeSpace, font->Cmb_CharSpace}) {
        spacing->clear();
        spacing->addItems(SpacingList());
        spacing->setCurrentIndex(0);
    }
    for (QComboBox* sizes : {font->Cmb_FontSizea, box->Cmb_SetFontSize, cover->Cmb_FontSizeX}) {
        sizes->clear();
        sizes->addItems(FontSizeList());
        // Index 6 of FontSizeList is "16", so all three size boxes open on 16.
        sizes->setCurrentIndex(kDefaultFontSizeIndex);
    }
}

void TFrmMain::PlaceRunTimeControls() {
    TTxtPageVideo* video = PageEditQBKFile->TxtPageVideo;
    // Sizes read back from a panel leave it as large as it was; PScreen gets a new height and
    // PScreenInner a whole new rectangle. Each button lies 5 pixels above its panel: 144 and 149,
    // 174 and 179, 205 and 210.
    video->PRecord->setGeometry(7, 149, video->PRecord->width(), video->PRecord->height());
    video->imgBtn_Record->move(video->imgBtn_Record->x(), 144);
    video->PScreen->setGeometry(7, 179, video->PScreen->width(), 414);
    video->imgBtn_Screen->move(video->imgBtn_Screen->x(), 174);
    video->PImport->setGeometry(7, 210, video->PImport->width(), video->PImport->height());
    video->imgBtn_Import->move(video->imgBtn_Import->x(), 205);
    video->PScreenInner->setGeometry(2, 53, 118, 340);
    for (QWidget* hidden : {video->PRecord, video->PScreen, video->PImport, Panel_Text,
                            Panel_Magazine, Panel_flash})
        hidden->hide();
}

void TFrmMain::EnsureEditingLists() {
    // MenuClickable may come more than once, but the lists must be filled a single time: a second
    // run would add each thumbnail again.
    if (editingListsReady_) return;
    // Raised before the work starts, so a call that arrives while the lists are being filled
    // returns at once.
    editingListsReady_ = true;
    PrepareEditingLists();
}

void TFrmMain::PrepareEditingLists() {
    TPageEditQBKFile* edit = PageEditQBKFile;
    TQBKImageList* covers = edit->TxtPageImport->QBKImageList_Edit;
    TQBKImageList* boxes = edit->TxtPageTextBox->QBKImageList_SelectInput;
    TQBKImageList* coverBoxes = edit->TxtPageImport->QBKImageList_CoverInputBox;
    // Templates in section order; the n-th thumbnail of either list is the n-th template, so a
    // template whose picture does not decode leaves the list of templates too.
    QStringList leftOut;
    InputBoxTemplates = ReadInputBoxTemplates(Folders.InputBoxDir);
    for (auto box = InputBoxTemplates.begin(); box != InputBoxTemplates.end();) {
        // A result of 0 means the picture was not added. boxes is tried first, so a template that
        // fails there does not get into coverBoxes either.
        if (boxes->AddImg(box->file, false) == 0) {
            leftOut << box->file;
            // erase returns the entry after the removed one, so the loop goes on without ++box;
            // stepping as well would skip an entry. If B of A, B, C fails, A and C are templates 0
            // and 1, just like their thumbnails in boxes.
            box = InputBoxTemplates.erase(box);
            continue;
        }
        coverBoxes->AddImg(box->file, false);
        ++box;
    }
    QStringList coverPictures;
    // Files that are not pictures are passed over without a report; a picture that cannot be added
    // is listed as left out.
    if (ListFiles(coverPictures, Folders.CoverDir, QStringLiteral("*.*")) > 0)
        for (const QString& picture : coverPictures)
            if (IsPictureFile(picture) && covers->AddImg(picture, false) == 0) leftOut << picture;
    ShowLeftOutFilesOnce(leftOut);
    // The editor sits inside a page, so mapTo turns its corner into this window's coordinates.
    // Without an editor no drop area is set.
    if (QWidget* control = Editor() != nullptr ? Editor()->Widget() : nullptr)
        covers->SetDropRect(QRect(control->mapTo(this, QPoint(0, 0)), control->size()));
    for (TQBKImageList* list : {covers, boxes, coverBoxes, edit->TxtPageSeal->QBKImageList_Seal})
        list->SetDragImage(true);
    edit->ConnectDrops();
    PagePictureStore->ConnectMirror();
    // The font colour swatches stand without a label of their own.
    const QString fontColor = LangText(QStringLiteral("Main_Lab_FontColor"), QStringLiteral("字体颜色"));
    edit->TxtPageTextBox->Panel_Color1->setToolTip(fontColor);
    edit->TxtPageImport->Panel_SetColor->setToolTip(fontColor);
}

void TFrmMain::InitialiseAttributeRecords() {
    TTxtPageFont* font = PageEditQBKFile->TxtPageFont;
    TTxtPageImport* cover = PageEditQBKFile->TxtPageImport;
    TTxtPageTextBox* box = PageEditQBKFile->TxtPageTextBox;
    // The two zeros are the font style and the alignment, which no control supplies here;
    // TextBoxFontMessage brings the values of a selected box.
    MagTextBoxFont = TMagDocFont{box->Cmb_FontName->currentText(),
                                 box->Cmb_SetFontSize->currentText().toInt(),
                                 box->Panel_Color1->Color(),
                                 0,
                                 0,
                                 box->Panel_Color2->Color(),
                                 box->Panel_Color3->Color()};
    // The three numbers fit into a byte: FontSizeList ends at 72 and SpacingList at 16.
    TextDocFont = TTextDocFont{font->Cmb_FontNamea->currentText(),
                               static_cast<std::uint8_t>(font->Cmb_FontSizea->currentText().toInt()),
                               font->suiColorBox1->Selected(),
                               static_cast<std::uint8_t>(font->Cmb_LindeSpace->currentText().toInt()),
                               static_cast<std::uint8_t>(font->Cmb_CharSpace->currentText().toInt()),
                               1};
    CoverTextFont = TTextDocCoverFont{cover->Cmb_FontNamex->currentText(),
                                      cover->Cmb_FontSizeX->currentText().toInt(),
                                      cover->Panel_SetColor->Color(), 0, 0};
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    // A project with unsaved changes asks Save / Discard / Cancel instead of the exit question.
    const int answer = ProjectKeeper ? ProjectKeeper->AskBeforeClosing() : 0;
    // Three cases: an answer above 0 closes without a further question, one below 0 keeps the
    // window open, and 0 means the project needed no answer, so the exit question decides.
    const bool closing =
        answer != 0 ? answer > 0
                    : ShowMessageBox(LangText(QStringLiteral("MSG_TerminteApp"), QStringLiteral("确定要退出程序吗？")),
                                     false, 1) == TFrm_MessageBox::kOk;
    if (!closing) {
        // Nothing has been ended up to here, so a refused close leaves the recording and the
        // project session as they were.
        event->ignore();
        return;
    }
    PageEditQBKFile->TxtPageAudio->LeaveRecording();  // the file is complete; kept if wanted
    // The author answered for the project: its autosave is no rescue any more.
    if (ProjectKeeper) ProjectKeeper->EndSession();
    // QDialog::closeEvent is not called: it would call reject(), which here leads to close() again
    // in the middle of closing. Closed is sent only once the close is accepted.
    event->accept();
    emit Closed();
}

// Escape calls reject() on a dialog. Passed on to close(), it goes through closeEvent and its
// questions, just like the close and exit buttons below.
void TFrmMain::reject() { close(); }
void TFrmMain::btn_closeClick() { close(); }
void TFrmMain::Btn_CancelClick() { close(); }
void TFrmMain::btn_minClick() { showMinimized(); }

void TFrmMain::Label_Click() {
    // The settings button and the system menu both lead here. The dialog is a local object and
    // ends with this call, so nothing may keep a pointer to it after RunModal returns.
    TFrm_SystemSet dialog(Folders, Settings, *registry_, options_.ProgramPath, this);
    RunModal(dialog);
}

void TFrmMain::ImageQBKLOGOMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // The mask drops flags such as the keypad's, then the comparison is exact: Ctrl+Shift passes,
    // Ctrl+Shift+Alt does not.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (button != Qt::RightButton || held != (Qt::ShiftModifier | Qt::ControlModifier)) return;
    // Each matching click turns the label over: a hidden one appears, a shown one goes away.
    Lab_Version->setVisible(Lab_Version->isHidden());
    Lab_Version->setText(QStringLiteral("600"));
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    // True stops the event before its target sees it. The base filter is asked only when the first
    // call lets the event through.
    return ApplicationEvents1Message(watched, event) || TFrm_Base::eventFilter(watched, event);
}

bool TFrmMain::ApplicationEvents1Message(QObject* target, QEvent* event) {
    // A press can land on a child of the movie widget, so the loop climbs through the parents
    // until it meets Main_Flash or runs out. Right presses elsewhere go on to their target.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The menu movie shows no context menu.
        for (const QObject* o = target; o != nullptr; o = o->parent())
            if (o == PageSelectType->Main_Flash) return true;
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Drop:
        // The end of any input may have changed the book (a drag in the editor, a drop, a
        // button that calls the editor, a key the editor took).
        if (Workflow != nullptr) Workflow->EditorMayHaveChanged();
        // The event is only noticed here; it still has to reach its target.
        return false;
    default: break;
    }
    // This test must come before the cast: the event's type number is what shows that it really is
    // a WindowMessageEvent.
    if (event->type() != platform::WindowMessageEvent::EventType()) return false;
    const auto* message = static_cast<platform::WindowMessageEvent*>(event);
    // Progress carries two plain numbers. It has to be dealt with before the code below, which
    // takes WParam for a pointer and frees it.
    if (message->Message() == WM_OUTPUT_PROGRESS) {
        PageBuildQBKFile->ShowMakeProgress(static_cast<int>(message->WParam()),
                                           static_cast<int>(message->LParam()));
        return true;
    }
    // Other messages are left for their own receivers, together with whatever their parameters
    // hold.
    if (message->Message() != WM_TEXTBOX_FONT && message->Message() != WM_TAG_LINK) return false;
    if (Workflow != nullptr) Workflow->EditorMayHaveChanged();
    void* block = reinterpret_cast<void*>(message->WParam());
    if (message->Message() == WM_TEXTBOX_FONT) {
        // A null block carries no font, so the message changes no control. For a link, null has a
        // meaning of its own: TagLinkMessage then clears the field.
        if (block != nullptr) TextBoxFontMessage(block);
    } else {
        TagLinkMessage(block);
    }
    // The block is ours once posted, whatever the book kind.
    if (block != nullptr) {
        // The two handlers only read the block, so it is freed once, here, after they are done.
        // Returning true then stops the event, and no later receiver meets the freed pointer.
        std::free(block);
        ++releasedBlocks_;
    }
    return true;
}

void TFrmMain::TextBoxFontMessage(const void* block) {
    const TextBoxFontBlock font = ReadTextBoxFontBlock(block);
    const int kind = ProjectKind();
    // Kind 0 works with the text box page and MagTextBoxFont, kind 1 with the cover controls and
    // CoverTextFont. With another kind, or -1 for no project, the block changes no record and no
    // list.
    if (kind == 0) {
        MagTextBoxFont = TMagDocFont{font.FontName, font.FontSize,  font.FontColor, font.FontStyle,
                                     font.FontAlign, font.BkColor, font.FrmColor};
        TTxtPageTextBox* box = PageEditQBKFile->TxtPageTextBox;
        const int name = box->Cmb_FontName->findText(font.FontName);
        // A font or size missing from the lists leaves the box on its earlier entry, while the
        // record above has the block's value. Size 13 is not in FontSizeList, so MagTextBoxFont
        // holds 13 and the box still shows, say, 16.
        if (name >= 0) box->Cmb_FontName->setCurrentIndex(name);
        const int size = box->Cmb_SetFontSize->findText(QString::number(font.FontSize));
        if (size >= 0) box->Cmb_SetFontSize->setCurrentIndex(size);
        box->Panel_Color1->SetColor(font.FontColor);
        box->Panel_Color2->SetColor(font.BkColor);
        box->Panel_Color3->SetColor(font.FrmColor);
    } else if (kind == 1) {
        // This record keeps the alignment in one byte, so only the low eight bits are taken:
        // 0x0102 would become 0x02.
        CoverTextFont = TTextDocCoverFont{font.FontName, font.FontSize, font.FontColor,
                                          font.FontStyle,
                                          static_cast<std::uint8_t>(font.FontAlign & 0xFF)};
        TTxtPageImport* cover = PageEditQBKFile->TxtPageImport;
        Select(cover->Cmb_FontNamex, font.FontName);
        Select(cover->Cmb_FontSizeX, QString::number(font.FontSize));
        cover->Panel_SetColor->SetColor(font.FontColor);
    }
    Workflow->ShowStyleStates();  // the style buttons show the selected box's style
}

void TFrmMain::TagLinkMessage(const void* block) {
    QLineEdit* link = PageEditQBKFile->TxtPageTools->Edit_HttpLnk;
    if (block == nullptr) {
        link->clear();
        return;
    }
    const TagLinkBlock tag = ReadTagLinkBlock(block);
    // A block of Kind 1 leaves the field as it stands; for other kinds the field takes the block's
    // text.
    if (tag.Kind != 1) link->setText(tag.Text);
}

}  // namespace maker
