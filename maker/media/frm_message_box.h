// TFrm_MessageBox and ShowMessageBox: the maker's one message box (OK, or OK and Cancel).
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace maker {

class TFrm_MessageBox : public QDialog {
    Q_OBJECT

public:
    // Results of the box: OK, or Cancel (also when the window is closed by its system menu).
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    explicit TFrm_MessageBox(QWidget* parent = nullptr);
    // 0: OK alone, in Cancel's place; 1: OK on the left of Cancel, 10 pixels apart.
    void SetButtons(int buttons);
    void SetMessage(const QString& text);

    QPlainTextEdit* Memo1;
    QPushButton* Btn_OK;
    QPushButton* BTN_Cancel;

public slots:
    void reject() override;
};

// The look every message box of the maker shares (the pale blue ground, the title, the
// window's buttons), for the dialogs that ask with buttons of their own. The dialog's
// objectName names it in the style sheet, so it is set first.
void ApplyMessageBoxLook(QDialog& dialog);

// Shows text (or, when textIsKey, LangText(text, "")) with buttons 0 (OK) or 1 (OK, Cancel)
// and answers 1 for OK, 2 for Cancel or a closed window.
int ShowMessageBox(const QString& text, bool textIsKey, int buttons);

// LangText(key, fallback) with one file name per line under it, as ShowMessageBox answers.
int ShowFileList(const QString& key, const QString& fallback, const QStringList& files, int buttons);
// One message for all the files an import or a picture list left out (pictures that do not
// decode, hidden files, names the system cannot read); nothing when files is empty.
void ShowLeftOutFiles(const QStringList& files);
// The same for the lists the program fills from its own folders (backgrounds, seals, templates,
// covers), which are filled again and again: each file is named once a run.
void ShowLeftOutFilesOnce(const QStringList& files);

}  // namespace maker
