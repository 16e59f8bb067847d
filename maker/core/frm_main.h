// TFrmMain: the maker's borderless main window. It owns the program-wide values, the notebooks
// and the window-level handlers; every page owns its own controls and handlers.
#pragma once

#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "frm_base.h"
#include "input_box.h"
#include "program_values.h"
#include "text_attributes.h"

class QLabel;
class QMenu;
class QStackedWidget;

namespace platform {
class RegistryStore;
class TQBKMakerCtl;
}  // namespace platform

namespace maker {

class TImage;
class TsuiImageButton;
class TPageSelectType;
class TPageBackgroundSet;
class TPagePictureStoreHouse;
class TPageEditQBKFile;
class TPageBuildQBKFile;
class TQBK;
class TBookType;
class TWorkflow;
class TProjectKeeper;

// Where the main window finds and puts things. The program fills it from its own location;
// tests point it at scratch folders.
struct TStartOptions {
    QString AppDir;                       // the program folder, ending with '/'
    std::optional<bool> AppDirWritable;   // unset: probed
    QString UserDataDir;                  // empty: UserDataDir()
    QString ModuleDir;                    // folder of libQBKMakerCtl.so; empty: no editor
    QString RegistryDir;                  // empty: the default registry store
    QString ProgramPath;                  // written to the start-up entries
};

class TFrmMain : public TFrm_Base {
    Q_OBJECT

public:
    static constexpr int kWidth = 1040;
    static constexpr int kHeight = 740;
    static constexpr int kTopStrip = 26;

    explicit TFrmMain(TStartOptions options, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // --- Program-wide values
    std::int32_t LanguageId = 0;
    TProgramFolders Folders;
    TProgramSettings Settings;
    bool Building = false;
    bool BackgroundListLoaded = false;
    bool BookBuilt = false;
    QString BuiltBookPath;
    int StripMax = 0;
    int StripPos = 0;
    int StripViewWidth = 0;
    std::unique_ptr<TQBK> CurrentProject;
    std::unique_ptr<TBookType> BookCategories;
    QStringList BackgroundFiles;
    TTextDocFont TextDocFont;
    TTextDocCoverFont CoverTextFont;
    TMagDocFont MagTextBoxFont;
    // The text-box templates: the n-th belongs to the n-th thumbnail of both template lists.
    std::vector<TInputBox> InputBoxTemplates;

    platform::RegistryStore& Registry() const { return *registry_; }
    // The hosted page editor control; null when it could not be created.
    platform::TQBKMakerCtl* Editor() const;

    // --- Components
    TImage* Image_Back;
    TImage* Image3;  // the top strip that moves the window
    TImage* ImageQBKLOGO;
    QLabel* Lab_Version;
    QLabel* Lab_Main_SysteSet;  // hidden: its text is the caption of the settings entries
    TsuiImageButton* Btn_SystemSet;  // on the menu page: opens the settings dialog
    QMenu* SystemMenu;  // the window's system menu (the top strip's right button, Alt+Space)
    TsuiImageButton* btn_min;
    TsuiImageButton* btn_close;
    QWidget* Panel_Text;
    TsuiImageButton* Btn_Text_Background;
    TsuiImageButton* Btn_Text_SetAttri;
    TsuiImageButton* Btn_Text_Edit;
    TsuiImageButton* Btn_Text_MakeQBK;
    QWidget* Panel_Magazine;
    TsuiImageButton* Btn_Mag_background;
    TsuiImageButton* Btn_Mag_PicLib;
    TsuiImageButton* Btn_Mag_Edit;
    TsuiImageButton* Btn_Mag_MakeQBK;
    QWidget* Panel_flash;
    TsuiImageButton* Btn_flash_Edit;
    TsuiImageButton* Btn_flash_MakeQBK;
    QStackedWidget* PageControl;
    TPageSelectType* PageSelectType;          // 0
    TPageBackgroundSet* PageBackgroundSet;    // 1
    TPagePictureStoreHouse* PagePictureStore; // 2
    TPageEditQBKFile* PageEditQBKFile;        // 3
    TPageBuildQBKFile* PageBuildQBKFile;      // 4
    TsuiImageButton* Btn_Prior;
    TsuiImageButton* Btn_Next;
    TsuiImageButton* Btn_Cancel;          // "Exit"
    TsuiImageButton* suiImageButton67;    // "Step_SetType"
    QWidget* Panel_PageControl;           // the page strip
    TWorkflow* Workflow;                  // the steps, the page strip and the make page
    TProjectKeeper* ProjectKeeper = nullptr;  // saving, opening and autosave (maker/project/)

    // --- Window-level handlers
    void btn_closeClick();
    void Btn_CancelClick();
    void btn_minClick();
    void Label_Click();
    void ImageQBKLOGOMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The application message filter: every event of the application passes through it.
    bool ApplicationEvents1Message(QObject* target, QEvent* event);

    // The project's kind (0 magazine, 1 text, 2 Flash, 3 picture book); -1 without a project.
    int ProjectKind() const;
    // Notification blocks released so far (each block the editor posts is released once).
    std::size_t ReleasedBlocks() const { return releasedBlocks_; }

public slots:
    void reject() override;  // Escape asks to close, as the close button does

    // The thumbnail lists of the editing page (cover pictures, text-box templates) and their
    // drops, made once: after the menu's first paint, or when a book starts if that is sooner.
    void EnsureEditingLists();

signals:
    // The author confirmed closing the window: the program ends.
    void Closed();

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    void LoadFoldersAndConfiguration();
    void FillAttributeLists();
    void PlaceRunTimeControls();
    void InitialiseAttributeRecords();
    // The thumbnail lists of the editing page: cover pictures, text-box templates, drops.
    void PrepareEditingLists();
    void TextBoxFontMessage(const void* block);
    void TagLinkMessage(const void* block);

    TStartOptions options_;
    std::unique_ptr<platform::RegistryStore> registry_;
    std::size_t releasedBlocks_ = 0;
    bool editingListsReady_ = false;
};

}  // namespace maker
