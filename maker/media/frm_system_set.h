// TFrm_SystemSet: the settings dialog (start with the system, output folder, draft folder).
#pragma once

#include "frm_base.h"
#include "program_values.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace platform {
class RegistryStore;
}

namespace maker {

class TImage;
class TsuiImageButton;

class TFrm_SystemSet : public TFrm_Base {
    Q_OBJECT

public:
    // Reads and changes the program's folders and settings; program is the path written to the
    // start-up entries.
    TFrm_SystemSet(TProgramFolders& folders, TProgramSettings& settings,
                   platform::RegistryStore& registry, QString program, QWidget* parent = nullptr);

    TImage* Image_Back;
    TsuiImageButton* Btn_NormalSet;  // "System_NormalSet", tag 0
    TsuiImageButton* Btn_PathSet;    // "System_PathSet", tag 1
    QStackedWidget* Notebook1;
    QCheckBox* CK_AutoStart;
    QLabel* Lab_QBKSavePath;
    QLineEdit* Edit_QBKSavePath;
    TsuiImageButton* Btn_BrowseQBK;  // "SystemSet_Broswer", tag 0
    QLabel* Lab_DraftSavePath;
    QLineEdit* Edit_DraftSavePath;
    TsuiImageButton* Btn_BrowseDraft;  // tag 1
    TsuiImageButton* Btn_YES;          // tag 0
    TsuiImageButton* Btn_Cancel;       // tag 1
    TsuiImageButton* Btn_Apply;        // tag 2
    TsuiImageButton* btn_close;
    TsuiImageButton* btn_min;

    void PageButtonClick(int page);
    void BrowseClick(int tag);
    // OK (0), Cancel (1) and Apply (2).
    void ButtonsClick(int tag);

protected:
    void FormCreate() override;

private:
    bool Apply();
    // Shows the missing-folder message and focuses box; true when the box names a folder.
    bool CheckFolder(QLineEdit* box);
    void RestoreFromProgram();

    TProgramFolders& folders_;
    TProgramSettings& settings_;
    platform::RegistryStore& registry_;
    QString program_;
};

}  // namespace maker
