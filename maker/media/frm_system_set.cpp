/*
 * Shows the program's settings on two pages and writes them back. The boxes are filled from the
 * folders and settings passed in by reference; OK and Apply check the folders, update those
 * objects, then write the settings and the start-up entry. Browsing is the exception, as it
 * changes the program's folder before either button is pressed. Buttons that share a handler are
 * told apart by their tags.
 */
#include "frm_system_set.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QWindow>

#include "auto_start.h"
#include "dialogs.h"
#include "frm_message_box.h"
#include "lang_text.h"
#include "widgets.h"

namespace maker {

// folders, settings and registry are kept as references, so they must outlive the dialog; only
// program is stored as its own string.
TFrm_SystemSet::TFrm_SystemSet(TProgramFolders& folders, TProgramSettings& settings,
                               platform::RegistryStore& registry, QString program, QWidget* parent)
    : TFrm_Base(parent, Qt::Dialog | Qt::FramelessWindowHint),
      folders_(folders),
      settings_(settings),
      registry_(registry),
      program_(std::move(program)) {
    // The style sheet below selects the dialog by this name, so the two must change together.
    setObjectName(QStringLiteral("Frm_SystemSet"));
    setWindowTitle(QStringLiteral("QBK Maker"));
    setFixedSize(408, 290);
    setStyleSheet(QStringLiteral("QDialog#Frm_SystemSet { background: #eef4fb; }"
                                 "QLabel, QCheckBox { background: transparent; }"));

    Image_Back = Named(new TImage(this), "Image_Back", QStringLiteral("SystemSet_Back.jpg"));
    Image_Back->setGeometry(rect());
    // A frameless window has no title bar to drag, so dragging the background with the left button
    // hands the move to the window system. windowHandle() is null until the native window exists,
    // hence the test.
    connect(Image_Back, &TImage::MouseMoved, this, [this](QMouseEvent* event) {
        if ((event->buttons() & Qt::LeftButton) && windowHandle()) windowHandle()->startSystemMove();
    });

    // Makes each button a child of the dialog itself; those that belong on a page are given to
    // that page afterwards.
    const auto button = [this](const char* name, const char* keyword, int tag, const QString& caption,
                               QRect geometry) {
        auto* b = Named(new TsuiImageButton(this), name, QLatin1String(keyword));
        SetTag(b, tag);
        b->setText(caption);
        b->setGeometry(geometry);
        return b;
    };
    Btn_NormalSet = button("Btn_NormalSet", "System_NormalSet", 0, QStringLiteral("常规"),
                           QRect(16, 40, 80, 24));
    Btn_PathSet = button("Btn_PathSet", "System_PathSet", 1, QStringLiteral("路径"),
                         QRect(100, 40, 80, 24));
    btn_close = button("btn_close", "Window_close", 0, QStringLiteral("×"), QRect(380, 6, 20, 20));
    btn_min = button("btn_min", "Window_Mini", 0, QStringLiteral("_"), QRect(356, 6, 20, 20));
    btn_min->hide();

    Notebook1 = Named(new QStackedWidget(this), "Notebook1");
    Notebook1->setGeometry(16, 72, 376, 160);
    auto* general = new QWidget;
    CK_AutoStart = Named(new QCheckBox(QStringLiteral("开机即启动QBK编辑器"), general),
                         "CK_AutoStart", QStringLiteral("SystemSet_CKAUTOSTART"));
    CK_AutoStart->setGeometry(12, 16, 350, 24);
    auto* paths = new QWidget;
    Lab_QBKSavePath = Named(new QLabel(QStringLiteral("默认保存路径："), paths), "Lab_QBKSavePath",
                            QStringLiteral("Lab_SystemSet_QBKDefualtPath"));
    Lab_QBKSavePath->setGeometry(12, 12, 350, 20);
    Edit_QBKSavePath = Named(new QLineEdit(paths), "Edit_QBKSavePath");
    Edit_QBKSavePath->setGeometry(12, 36, 280, 24);
    Btn_BrowseQBK = button("Btn_BrowseQBK", "SystemSet_Broswer", 0, QStringLiteral("..."),
                           QRect(300, 36, 64, 24));
    // On the page, the button appears and disappears with it; left on the dialog, it would show
    // over the general page too.
    Btn_BrowseQBK->setParent(paths);
    Lab_DraftSavePath = Named(new QLabel(QStringLiteral("草稿保存路径："), paths),
                              "Lab_DraftSavePath", QStringLiteral("Lab_SystemSet_DraftDefualtPath"));
    Lab_DraftSavePath->setGeometry(12, 72, 350, 20);
    Edit_DraftSavePath = Named(new QLineEdit(paths), "Edit_DraftSavePath");
    Edit_DraftSavePath->setGeometry(12, 96, 280, 24);
    Btn_BrowseDraft = button("Btn_BrowseDraft", "SystemSet_Broswer", 1, QStringLiteral("..."),
                             QRect(300, 96, 64, 24));
    Btn_BrowseDraft->setParent(paths);
    // The draft folder is kept by the program but not offered here.
    for (QWidget* hidden : {static_cast<QWidget*>(Lab_DraftSavePath),
                            static_cast<QWidget*>(Edit_DraftSavePath),
                            static_cast<QWidget*>(Btn_BrowseDraft)})
        hidden->hide();
    Notebook1->addWidget(general);
    Notebook1->addWidget(paths);

    Btn_YES = button("Btn_YES", "SystemSet_YES", 0, QStringLiteral("确定"), QRect(150, 250, 72, 26));
    Btn_Cancel = button("Btn_Cancel", "SystemSet_Cancel", 1, QStringLiteral("取消"),
                        QRect(230, 250, 72, 26));
    Btn_Apply = button("Btn_Apply", "SystemSet_Apply", 2, QStringLiteral("应用"),
                       QRect(310, 250, 72, 26));

    // Connect the handlers.
    for (TsuiImageButton* b : {Btn_NormalSet, Btn_PathSet})
        connect(b, &QAbstractButton::clicked, this, [this, b] { PageButtonClick(TagOf(b)); });
    // b is captured by value because the loop variable is gone when a click arrives. Both browse
    // buttons share one keyword, so only the tag, 0 for output and 1 for drafts, tells them apart.
    for (TsuiImageButton* b : {Btn_BrowseQBK, Btn_BrowseDraft})
        connect(b, &QAbstractButton::clicked, this, [this, b] { BrowseClick(TagOf(b)); });
    for (TsuiImageButton* b : {Btn_YES, Btn_Cancel, Btn_Apply})
        connect(b, &QAbstractButton::clicked, this, [this, b] { ButtonsClick(TagOf(b)); });
    connect(btn_close, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(btn_min, &QAbstractButton::clicked, this, &QWidget::showMinimized);

    // Comes last because it uses the notebook and the boxes. Called from this constructor, it
    // reaches this class's override, which the base constructor could not.
    FormCreate();
}

void TFrm_SystemSet::FormCreate() {
    TFrm_Base::FormCreate();
    Notebook1->setCurrentIndex(0);
    RestoreFromProgram();
}

// Reads the values in memory, not the settings file. A folder taken by browsing is therefore what
// Cancel brings back, not the one from before the browsing.
void TFrm_SystemSet::RestoreFromProgram() {
    CK_AutoStart->setChecked(settings_.AutoStart);
    Edit_DraftSavePath->setText(folders_.DraftDir);
    Edit_QBKSavePath->setText(folders_.OutputDir);
}

// Any value other than 1 leads to the general page, so the index is always valid.
void TFrm_SystemSet::PageButtonClick(int page) { Notebook1->setCurrentIndex(page == 1 ? 1 : 0); }

void TFrm_SystemSet::BrowseClick(int tag) {
    QLineEdit* box = tag == 0 ? Edit_QBKSavePath : Edit_DraftSavePath;
    const QString chosen = BrowseForFolder({}, this, box->text());
    // An empty answer changes neither the box nor the program's folder.
    if (chosen.isEmpty()) return;
    box->setText(chosen);
    // The program takes the folder at once, for the rest of the run.
    (tag == 0 ? folders_.OutputDir : folders_.DraftDir) = WithSlash(chosen);
}

// An empty box fails as well, since an empty path is not a folder.
bool TFrm_SystemSet::CheckFolder(QLineEdit* box) {
    if (QFileInfo(box->text()).isDir()) return true;
    ShowMessageBox(LangText(QStringLiteral("MSG_NoTEXISTSDIRECTORY"), QStringLiteral("文件夹不存在")),
                   false, 0);
    box->setFocus();
    return false;
}

// Works in stages: check, take over the folders, then save. A failed check returns before anything
// is written to disk; a failed write comes after the folders in memory have changed.
bool TFrm_SystemSet::Apply() {
    const bool autoStart = CK_AutoStart->isChecked();
    // On the path page both folders must exist even if unchanged. On the general page only a
    // changed folder is checked below, so an old folder that has vanished does not block a change
    // to the start-up choice.
    if (Notebook1->currentIndex() == 1 &&
        (!CheckFolder(Edit_QBKSavePath) || !CheckFolder(Edit_DraftSavePath)))
        return false;
    // A folder typed in (not only a browsed one) is used from now on, once it is known to exist.
    for (auto [box, folder] : {std::pair{Edit_QBKSavePath, &folders_.OutputDir},
                               std::pair{Edit_DraftSavePath, &folders_.DraftDir}}) {
        const QString typed = WithSlash(box->text().trimmed());
        // Both sides have passed through WithSlash when the folder came from browsing or an
        // earlier Apply, so a mere difference in the closing slash does not count as a change.
        if (typed == *folder) continue;
        if (!CheckFolder(box)) return false;
        *folder = typed;
    }
    // The two writes are independent: the start-up entry is tried even when the settings file
    // failed, and one message then lists each path that could not be written.
    QStringList unsaved;
    if (!WriteSystemSettings(folders_, autoStart, folders_.DraftDir, folders_.OutputDir))
        unsaved << QDir::toNativeSeparators(folders_.WrittenConfig);
    // The setting in memory follows only a successful write, so restoring the check box shows the
    // choice that took effect.
    if (SetAutoStart(registry_, autoStart, program_))
        settings_.AutoStart = autoStart;
    else
        unsaved << QDir::toNativeSeparators(AutoStartEntryPath());
    if (unsaved.isEmpty()) return true;
    // Not reported as saved: the author hears what could not be written, and the dialog stays.
    ShowFileList(QStringLiteral("MSG_SETTINGSNOTSAVED"), QStringLiteral("设置没有保存，无法写入："), unsaved, 0);
    return false;
}

// Cancel refills the boxes before closing, so edits that were not applied are gone if the same
// dialog is shown again.
void TFrm_SystemSet::ButtonsClick(int tag) {
    if (tag == 1) {
        RestoreFromProgram();
        reject();
        return;
    }
    // Apply() must stand first: with the tag tested first, the Apply button (2) would save
    // nothing. OK closes only when everything was written.
    if (Apply() && tag == 0) accept();
}

}  // namespace maker
