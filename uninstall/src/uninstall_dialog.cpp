#include "uninstall_dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <filesystem>
#include <type_traits>

#include "install_record.h"
#include "platform/language.h"
#include "platform/message_sink.h"
#include "platform/shell_folders.h"
#include "platform/text.h"
#include "qt_text.h"
#include "removals.h"
#include "uninstall_texts.h"

namespace uninstall {
namespace fs = std::filesystem;

namespace {

// The dialog is 155 x 54 dialog units of an 8-point dialog font: 233 x 88 pixels.
constexpr QSize kConfirmSize(233, 88);
// Progress mode: the dialog and its controls in pixels.
constexpr QSize kProgressSize(350, 140);
constexpr QRect kHintRect(10, 20, 310, 30);
constexpr QRect kProgressRect(10, 50, 325, 20);
constexpr QRect kFinishRect(250, 80, 80, 25);

fs::path PathOf(std::u16string_view text) { return platform::PathFromUtf16(text); }

template <typename Widget>
Widget* MakeControl(QWidget* parent, ControlId id, std::u16string_view text, QRect rect,
                    bool visible) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::number(id));
    if constexpr (!std::is_same_v<Widget, QProgressBar>) widget->setText(Q(text));
    widget->setGeometry(rect);
    widget->setVisible(visible);
    return widget;
}

}  // namespace

UninstallDialog::UninstallDialog(platform::RegistryStore store, QWidget* parent)
    : QDialog(parent), store_(std::move(store)) {
    SetUpWidgets();
    ConnectSignals();
    ReadInstallRecord();
}

void UninstallDialog::SetUpWidgets() {
    setWindowTitle(Q(kResourceCaption));
    setWindowIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    setFixedSize(kConfirmSize);

    const QRect yesRect(40, 52, 68, 23);
    const QRect noRect(125, 52, 68, 23);
    ok_ = MakeControl<QPushButton>(this, kIdcOk, kResourceOk, yesRect, false);
    ok_->setDefault(true);
    cancel_ = MakeControl<QPushButton>(this, kIdcCancel, kResourceCancel, noRect, false);
    question_ =
        MakeControl<QLabel>(this, kIdcQuestion, kResourceQuestion, QRect(11, 11, 211, 32), true);
    question_->setWordWrap(true);
    yes_ = MakeControl<QPushButton>(this, kIdcYes, kResourceYes, yesRect, true);
    no_ = MakeControl<QPushButton>(this, kIdcNo, kResourceNo, noRect, true);
    progress_ =
        MakeControl<QProgressBar>(this, kIdcProgress, kResourceProgress, kProgressRect, false);
    progress_->setTextVisible(false);
    hint_ = MakeControl<QLabel>(this, kIdcHint, kResourceHint, kHintRect, false);
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    finish_ = MakeControl<QPushButton>(this, kIdcFinish, kResourceFinish, kFinishRect, false);
}

void UninstallDialog::ConnectSignals() {
    connect(yes_, &QPushButton::clicked, this, [this] { Remove(); });
    // "No" and "Finish" end the program at once.
    connect(no_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(finish_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

void UninstallDialog::ReadInstallRecord() {
    const auto installDir = uninstall::ReadInstallDir(store_);
    if (!installDir) {
        platform::ShowMessageBox(kRegisterFailed, kCaptionRecordFailed,
                                 platform::kMbIconInformation);
        return;  // the dialog keeps the texts it was built with
    }
    installDir_ = *installDir;
    recordRead_ = true;
    const UninstallTexts& texts = UninstallTextsFor(platform::SystemDefaultLanguageId());
    setWindowTitle(Q(texts.caption));
    question_->setText(Q(texts.question));
    yes_->setText(Q(texts.yes));
    no_->setText(Q(texts.no));
}

void UninstallDialog::reject() {
    if (!removing_) QDialog::reject();  // Escape and the close box wait until removal is done
}

void UninstallDialog::Remove() {
    if (removing_) return;
    try {
        const UninstallTexts& texts = UninstallTextsFor(platform::SystemDefaultLanguageId());
        // Nothing is touched for a program folder that is unknown or must not be worked in.
        if (!ProgramFolderUsable()) {
            EnterProgressMode();
            EnterStoppedState();
            return;
        }
        if (!FindRunningMakers(makerSearch_).empty() &&
            platform::ShowMessageBox(texts.makerQuestion, texts.makerCaption,
                                     platform::kMbYesNo | platform::kMbIconInformation) !=
                platform::kIdYes)
            return;  // the dialog stays as it was
        removing_ = true;
        EndRunningMakers(makerSearch_);
        EnterProgressMode();
        RemoveShellEntries();
    } catch (...) {
        // A failure midway leaves the progress showing without the Finish button.
    }
    removing_ = false;
}

bool UninstallDialog::ProgramFolderUsable() {
    if (!recordRead_) return false;  // the record's failure was said at the start
    if (!installDir_.empty() && IsRemovableProgramFolder(PathOf(installDir_))) return true;
    const UninstallTexts& texts = UninstallTextsFor(platform::SystemDefaultLanguageId());
    platform::ShowMessageBox(std::u16string(texts.refused) + installDir_, texts.caption,
                             platform::kMbIconWarning);
    return false;
}

void UninstallDialog::EnterProgressMode() {
    question_->hide();
    yes_->hide();
    no_->hide();
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setGeometry(kProgressRect);
    progress_->show();
    hint_->setGeometry(kHintRect);
    hint_->show();
    setFixedSize(kProgressSize);
    QRect frame(QPoint(0, 0), kProgressSize);
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        frame.moveCenter(screen->availableGeometry().center());
    setGeometry(frame);
}

bool UninstallDialog::KeyOpensOrSays(std::u16string_view caption) {
    if (CurrentUserKeyOpens(store_)) return true;
    platform::ShowMessageBox(kRegisterFailed, caption, platform::kMbOk);
    return false;
}

void UninstallDialog::RemoveShellEntries() {
    std::error_code ignored;
    if (!KeyOpensOrSays(kCaptionProgramsFailed)) return;
    if (const auto programs = platform::ShellFolder(store_, u"Programs")) {
        // The group's own entries, then the group if that left it empty.
        const fs::path group = PathOf(*programs) / PathOf(kProgramGroup);
        for (const std::u16string_view entry : kProgramGroupEntries) {
            const fs::path file = group / PathOf(entry);
            if (fs::symlink_status(file, ignored).type() != fs::file_type::directory)
                fs::remove(file, ignored);
        }
        if (fs::symlink_status(group, ignored).type() == fs::file_type::directory &&
            fs::is_empty(group, ignored))
            fs::remove(group, ignored);
    }

    if (!KeyOpensOrSays(kCaptionLaterFailed)) return;
    if (const auto desktop = platform::ShellFolder(store_, u"Desktop")) {
        const fs::path shortcut = PathOf(*desktop) / PathOf(kDesktopShortcut);
        if (fs::symlink_status(shortcut, ignored).type() != fs::file_type::directory)
            fs::remove(shortcut, ignored);
    }
    // The icons and the book type install.sh gave the desktop.
    RemoveDesktopIntegration(fs::path(DataHome()));

    // The start-up programs key only has to open; the removal does not hang on any value in it.
    if (!KeyOpensOrSays(kCaptionLaterFailed)) return;
    const std::vector<fs::path> kept = RemoveInstalledFiles();
    EnterFinishState();
    if (!kept.empty()) SayKept(kept);
}

std::vector<fs::path> UninstallDialog::RemoveInstalledFiles() {
    const fs::path installDir = PathOf(installDir_);
    const auto manifest = ReadManifest(installDir);
    const std::vector<InstalledEntry> installed =
        manifest ? *manifest : EntriesOfProgramFiles(installDir);
    std::vector<InstalledEntry> removals;
    std::error_code error;
    for (InstalledEntry& entry : RemovalOrder(installed))
        if (fs::exists(fs::symlink_status(installDir / entry.relative, error)))
            removals.push_back(std::move(entry));
    const std::size_t count = removals.size();
    for (std::size_t i = 0; i < count; ++i) {
        ShowDeleting(installDir / removals[i].relative);
        progress_->setValue(static_cast<int>(100 * (i + 1) / count));
        // Paint the progress; clicks and keys wait until the removal is over.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        DeleteInstalled(installDir, removals[i]);  // what cannot be deleted stays, silently
    }
    std::vector<fs::path> kept = KeptEntries(installDir, installed);
    // The manifest goes with the last installed file; while anything stays it marks the folder
    // as the program's, so installing again is welcome there.
    if (manifest && kept.empty())
        DeleteInstalled(installDir, {InstalledEntry::Kind::File, fs::path(kManifestName), {}, {}});
    return kept;
}

void UninstallDialog::ShowDeleting(const fs::path& path) {
    // One line, elided in the middle, so the start of the path and the file name both show.
    const QString text = Q(kDeletePrefix) + QString::fromStdString(path.string());
    hint_->setToolTip(text);
    hint_->setText(
        hint_->fontMetrics().elidedText(text, Qt::ElideMiddle, hint_->contentsRect().width()));
}

void UninstallDialog::SayKept(const std::vector<fs::path>& kept) {
    constexpr std::size_t kShown = 12;
    const UninstallTexts& texts = UninstallTextsFor(platform::SystemDefaultLanguageId());
    std::u16string text(texts.kept);
    const fs::path installDir = PathOf(installDir_);
    for (std::size_t i = 0; i < kept.size() && i < kShown; ++i)
        text += u"\n" + platform::Utf8ToUtf16((installDir / kept[i]).string());
    if (kept.size() > kShown) text += u"\n…";
    platform::ShowMessageBox(text, texts.caption, platform::kMbIconInformation);
}

void UninstallDialog::EnterFinishState() {
    const UninstallTexts& texts = UninstallTextsFor(platform::SystemDefaultLanguageId());
    hint_->setToolTip(QString());
    hint_->setText(Q(texts.finished));
    ShowFinishButton();
}

void UninstallDialog::EnterStoppedState() {
    const UninstallTexts& texts = UninstallTextsFor(platform::SystemDefaultLanguageId());
    progress_->hide();
    hint_->setText(Q(texts.stopped));
    ShowFinishButton();
}

void UninstallDialog::ShowFinishButton() {
    const UninstallTexts& texts = UninstallTextsFor(platform::SystemDefaultLanguageId());
    finish_->setText(Q(texts.finish));
    finish_->setGeometry(kFinishRect);
    finish_->show();
}

}  // namespace uninstall
