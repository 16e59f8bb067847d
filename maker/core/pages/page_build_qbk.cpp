/*
 * Lets the author enter a book's name and author and pick its category, and shows how far the
 * making has come. The constructor creates all controls; after that an event filter screens keys
 * typed into the name field, a timer takes the resulting message away, and a new first-level
 * category refills the second list. FillCategoryLists works on the categories it is handed, while
 * the change handler reads those of the main window, so both must be the same set for the indexes
 * to agree.
 */
#include "page_build_qbk.h"

#include <QComboBox>
#include <QTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <algorithm>

#include "frm_main.h"
#include "lang_text.h"
#include "tbook_type.h"
#include "widgets.h"
#include "workflow.h"

namespace maker {

// Siblings stack in the order they are created, so each frame picture is made before the labels
// and fields lying on it; created later, it would cover them.
TPageBuildQBKFile::TPageBuildQBKFile(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "BuildQBKFile", parent) {
    // Two framed boxes (their pictures carry the headings): the book, then its category.
    auto* nameBack = Named(new TImage(this), "Image_BookName", QStringLiteral("BookName.jpg"));
    nameBack->setGeometry(40, 20, 460, 150);
    AddLabel("Main_Lab_BookName", "Main_Lab_BookName", QStringLiteral("书名："), 60, 62, 96);
    Edit_BookName = Named(new QLineEdit(this), "Edit_BookName");
    Edit_BookName->setGeometry(160, 58, 320, 26);
    AddLabel("Main_Lab_Author", "Main_Lab_Author", QStringLiteral("作者："), 60, 96, 96);
    Edit_AuthorName = Named(new QLineEdit(this), "Edit_AuthorName");
    Edit_AuthorName->setGeometry(160, 92, 320, 26);
    // The limit also cuts text that is pasted or set by code, not just typing.
    for (QLineEdit* field : {Edit_BookName, Edit_AuthorName}) field->setMaxLength(kNameLimit);
    Edit_BookName->installEventFilter(this);
    AddLabel("Main_Lab_BookSize", "Main_Lab_BookSize", QStringLiteral("书籍大小："), 60, 132, 96);
    Lab_BookSize = AddLabel("Lab_BookSize", "", {}, 160, 132, 100);
    AddLabel("Main_Lab_BookPage", "Main_Lab_BookPage", QStringLiteral("书籍页数："), 270, 132, 96);
    Lab_BookPage = AddLabel("Lab_BookPage", "", {}, 370, 132, 100);
    // A text book's pages in the reader and in the editor take two lines.
    Lab_BookPage->setWordWrap(true);
    // Replaces the 20-pixel height from AddLabel with 40. Centred vertically, a single line still
    // sits level with its caption, to within two pixels: its middle is at 144, the caption's at
    // 142.
    Lab_BookPage->setGeometry(370, 124, 126, 40);
    Lab_BookPage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Lab_BookNameProblem = AddLabel("Lab_BookNameProblem", "", {}, 60, 150, 430);
    Lab_BookNameProblem->setStyleSheet(QStringLiteral("color: #c00000;"));
    Lab_BookNameProblem->hide();
    nameProblemShown_ = new QTimer(this);
    nameProblemShown_->setSingleShot(true);
    nameProblemShown_->setInterval(6000);
    // A single-shot timer is already inactive when it fires, so this call with an empty string
    // passes the isActive test in ShowNameProblem and hides the label.
    connect(nameProblemShown_, &QTimer::timeout, this, [this] { ShowNameProblem(QString()); });

    auto* sortBack = Named(new TImage(this), "Image_BookSort", QStringLiteral("BookSort.jpg"));
    sortBack->setGeometry(40, 190, 460, 120);
    // The box's picture names it; the label stays for a window without that picture.
    AddLabel("Main_Lab_BookSort", "Main_Lab_BookSort", QStringLiteral("分类："), 60, 196, 96)->hide();
    AddLabel("Main_Lab_Class1", "Main_Lab_Class1", QStringLiteral("一级分类："), 60, 232, 96);
    Cmb_Sortone = Named(new QComboBox(this), "Cmb_Sortone");
    Cmb_Sortone->setGeometry(160, 228, 320, 26);
    AddLabel("Main_Lab_Class2", "Main_Lab_Class2", QStringLiteral("二级分类："), 60, 270, 96);
    Cmb_SortTwo = Named(new QComboBox(this), "Cmb_SortTwo");
    Cmb_SortTwo->setGeometry(160, 266, 320, 26);
    // Fires on a change made by code as well as by the user, which is why FillCategoryLists blocks
    // it while filling.
    connect(Cmb_Sortone, &QComboBox::currentIndexChanged, this, &TPageBuildQBKFile::Cmb_SortoneChange);
    Memo1 = Named(new QPlainTextEdit(this), "Memo1");
    Memo1->setGeometry(40, 330, 460, 140);
    Memo1->hide();  // the memo is kept with the project but not offered

    Image_CoverPreview = Named(new TImage(this), "Image_CoverPreview");
    Image_CoverPreview->SetAutoSize(false);
    Image_CoverPreview->SetKeepAspect(true);  // a landscape movie's frame is not stretched upright
    Image_CoverPreview->setGeometry(560, 20, 300, 430);
    suiImageButton16 = AddButton("suiImageButton16", "makebook", QStringLiteral("制作"), QRect(560, 470, 150, 38));
    Btn_SaveDraft = AddButton("Btn_SaveDraft", "SaveDraft", QStringLiteral("草稿"), QRect(720, 470, 150, 38));
    suiImageButton14 = AddButton("suiImageButton14", "UploadBook", QStringLiteral("上传"), QRect(880, 470, 150, 38));
    Btn_SaveDraft->hide();
    suiImageButton14->hide();

    // The progress controls are children of this panel: their coordinates are relative to it, and
    // showing or hiding the panel takes them along.
    Panel_DoQBKProgress = Named(new QWidget(this), "Panel_DoQBKProgress");
    Panel_DoQBKProgress->setGeometry(560, 520, 300, 50);
    Lab_DoQBKProgress = Named(new QLabel(QStringLiteral("please wait..."), Panel_DoQBKProgress),
                              "Lab_DoQBKProgress", QStringLiteral("Main_MakeQBK_Progress"));
    Lab_DoQBKProgress->setGeometry(0, 2, 300, 22);
    Gauge_DoQBKProgress = NewGauge(Panel_DoQBKProgress, "Gauge_DoQBKProgress", QRect(0, 28, 220, 14));
    Lab_DoQBKCount = Named(new QLabel(Panel_DoQBKProgress), "Lab_DoQBKCount");
    Lab_DoQBKCount->setGeometry(228, 24, 72, 22);
    Panel_DoQBKProgress->hide();
    // Zero of zero hides the gauge and the count, so the panel first appears with its text alone.
    ShowMakeProgress(0, 0);
}

// Sees the name field's key presses before the field does; returning true swallows the key,
// anything else goes on to the base class.
bool TPageBuildQBKFile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit_BookName && event->type() == QEvent::KeyPress) {
        // Blanks inside a name stay ("The Lighthouse"); one typed at the very start would only
        // be trimmed away by the make, so it is not taken.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Keys without text, such as the arrows, pass. Return and Tab are blank once trimmed but
        // must get through, since they confirm or move the focus. The cursor test refuses a blank
        // at position 0 even when a name already follows it.
        if (!typed.isEmpty() && typed.trimmed().isEmpty() && typed != QLatin1String("\r") &&
            typed != QLatin1String("\t") && Edit_BookName->cursorPosition() == 0)
            return true;
        if (typed.size() == 1 && ForbiddenBookNameChars().contains(typed[0])) {
            ShowNameProblem(typed);
            return true;
        }
    }
    return TMakerPage::eventFilter(watched, event);
}

// A total of zero or less stands for progress that cannot be counted and shows no figures.
void TPageBuildQBKFile::ShowMakeProgress(int done, int total) {
    const bool counted = total > 0;
    Gauge_DoQBKProgress->setVisible(counted);
    Lab_DoQBKCount->setVisible(counted);
    if (counted) {
        // The range comes first because setValue is checked against the current one. A
        // QProgressBar ignores a value outside its range, so without the clamp a done of 12 with a
        // total of 10 would leave the bar where it was instead of full.
        Gauge_DoQBKProgress->setRange(0, total);
        Gauge_DoQBKProgress->setValue(std::clamp(done, 0, total));
        Lab_DoQBKCount->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
    }
    // repaint draws at once, where update would wait for the event loop, so the figures move even
    // while the caller is busy in a loop.
    if (Panel_DoQBKProgress->isVisible()) Panel_DoQBKProgress->repaint();
}

void TPageBuildQBKFile::ShowNameProblem(const QString& offending) {
    if (offending.isEmpty()) {
        // A refused character's reason stays while the author types on, for a few seconds.
        if (!nameProblemShown_->isActive()) Lab_BookNameProblem->hide();
        return;
    }
    // Starting a running timer begins its interval anew, so each refused character keeps the
    // message up for another full six seconds.
    nameProblemShown_->start();
    Lab_BookNameProblem->setText(
        LangText(QStringLiteral("Lab_BookNameBadChar"), QStringLiteral("书名不可含有字符“%S”"))
            .replace(QLatin1String("%S"), offending));
    Lab_BookNameProblem->show();
}

void TPageBuildQBKFile::FillCategoryLists(const TBookType& categories) {
    // Adding items to an empty box selects the first and signals the change. Unblocked, that would
    // run Cmb_SortoneChange, which fills the second list, and the entries added below would then
    // appear twice.
    const QSignalBlocker quiet(Cmb_Sortone);
    Cmb_Sortone->clear();
    Cmb_SortTwo->clear();
    QStringList names;
    // Both boxes are empty by now, so a failure here leaves no old entries behind; a failure at
    // the second level leaves just the second box empty.
    if (!categories.FillFirstLevel(names)) return;
    Cmb_Sortone->addItems(names);
    Cmb_Sortone->setCurrentIndex(0);
    QStringList second;
    if (!categories.FillSecondLevel(second, 0)) return;
    Cmb_SortTwo->addItems(second);
    Cmb_SortTwo->setCurrentIndex(0);
}

// The row in the first box is used directly as the category's index, so that box must keep the
// order FillFirstLevel gave; sorting it would pair categories with the wrong entries.
void TPageBuildQBKFile::Cmb_SortoneChange(int index) {
    const TBookType* categories = Main().BookCategories.get();
    // The box reports -1 when it has no current entry; the second list is then left as it is.
    if (categories == nullptr || index < 0) return;
    // The second list never offers another category's entries: a category without entries
    // leaves it empty, and its second-level id is -1 as for any missing entry.
    QStringList second;
    Cmb_SortTwo->clear();
    if (!categories->FillSecondLevel(second, index)) return;
    Cmb_SortTwo->addItems(second);
    Cmb_SortTwo->setCurrentIndex(0);
}

}  // namespace maker
