// PageControl page 4, "BuildQBKFile": book name, author, categories, cover preview and the
// make, draft and upload buttons.
#pragma once

#include "maker_page.h"

class QTimer;

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

namespace maker {

class TBookType;
class TImage;

class TPageBuildQBKFile : public TMakerPage {
    Q_OBJECT

public:
    // The most characters a book name or an author's name holds.
    static constexpr int kNameLimit = 20;

    TPageBuildQBKFile(TFrmMain& main, QWidget* parent = nullptr);

    // First level from the table; with entries, the first is selected and the second level
    // holds its entries, the first of them selected.
    void FillCategoryLists(const TBookType& categories);
    // The author picked a first-level entry: the second level shows that category's entries,
    // the first of them selected (empty for a category without entries).
    void Cmb_SortoneChange(int index);
    // The progress of a make on the "please wait..." panel: "done / total" and the bar, painted
    // at once. A total of 0 shows the panel's text alone (nothing counted yet).
    void ShowMakeProgress(int done, int total);
    // Lab_BookNameProblem says that a book name cannot hold offending; an empty one hides it.
    void ShowNameProblem(const QString& offending);

protected:
    // Edit_BookNameKeyPress: a blank typed at the start of the name is discarded; so is a
    // character a book name cannot hold, quietly, with the reason beside the field (no message
    // interrupts the typing).
    bool eventFilter(QObject* watched, QEvent* event) override;

public:

    QLineEdit* Edit_BookName;  // at most kNameLimit characters; blanks inside stay
    QLabel* Lab_BookNameProblem;  // below the name: the character it cannot hold, else hidden
    QTimer* nameProblemShown_;    // the reason stays a few seconds after a refused character
    QLineEdit* Edit_AuthorName;
    QComboBox* Cmb_Sortone;
    QComboBox* Cmb_SortTwo;
    QPlainTextEdit* Memo1;
    TImage* Image_CoverPreview;
    QLabel* Lab_BookSize;
    QLabel* Lab_BookPage;
    TsuiImageButton* suiImageButton16;  // "makebook"
    TsuiImageButton* Btn_SaveDraft;     // hidden, never shown
    TsuiImageButton* suiImageButton14;  // "UploadBook", hidden, never shown
    QWidget* Panel_DoQBKProgress;
    QLabel* Lab_DoQBKProgress;
    QProgressBar* Gauge_DoQBKProgress;
    QLabel* Lab_DoQBKCount;
};

}  // namespace maker
