#include "dialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QStringList>
#include <utility>

#include "file_names.h"
#include "frm_message_box.h"
#include "lang_text.h"

namespace maker {
namespace {

ModalAnswer& ModalHook() {
    static ModalAnswer hook;
    return hook;
}
FolderAnswer& FolderHook() {
    static FolderAnswer hook;
    return hook;
}
FileAnswer& FileHook() {
    static FileAnswer hook;
    return hook;
}
ColorAnswer& ColorHook() {
    static ColorAnswer hook;
    return hook;
}

}  // namespace

QString ExactChosenPath(const QString& chosen) {
    bool ambiguous = false;
    const QString exact = ExactPathOf(chosen, &ambiguous);
    if (!ambiguous) return exact;
    ShowMessageBox(LangText(QStringLiteral("MSG_NAMEAMBIGUOUS"),
                            QStringLiteral("这个文件夹中有几个文件的名称都显示为“%S”，无法分辨选的是哪一个。请先改名，再重新选择。"))
                       .replace(QLatin1String("%S"), chosen),
                   false, 0);
    return {};
}

ModalAnswer SetModalAnswer(ModalAnswer answer) { return std::exchange(ModalHook(), std::move(answer)); }
FolderAnswer SetFolderAnswer(FolderAnswer answer) {
    return std::exchange(FolderHook(), std::move(answer));
}
FileAnswer SetFileAnswer(FileAnswer answer) { return std::exchange(FileHook(), std::move(answer)); }
ColorAnswer SetColorAnswer(ColorAnswer answer) { return std::exchange(ColorHook(), std::move(answer)); }

int RunModal(QDialog& dialog) {
    if (!ModalHook()) return dialog.exec();
    dialog.show();
    const int answer = ModalHook()(dialog);
    dialog.hide();
    return answer;
}

QString BrowseForFolder(const QString& title, QWidget* owner, const QString& start) {
    if (FolderHook()) return ExactChosenPath(FolderHook()(title, owner, start).trimmed());
    // Qt's folder dialog lists folders only and has its own "new folder" button.
    return ExactChosenPath(
        QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly).trimmed());
}

QString QtFilterOf(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ').trimmed();
        const QString description = parts[i].trimmed();
        // A description that already names its patterns ("(*.mp3)") is not given them twice.
        if (description.contains(u'(' + patterns + u')'))
            filters << description;
        else
            filters << QStringLiteral("%1 (%2)").arg(description, patterns).trimmed();
    }
    return filters.join(QStringLiteral(";;"));
}

QString OpenFileDialog(QWidget* owner, const QString& filter) {
    if (FileHook()) return ExactChosenPath(FileHook()(FileDialogKind::Open, filter, {}));
    return ExactChosenPath(QFileDialog::getOpenFileName(owner, {}, {}, QtFilterOf(filter)));
}

QString SaveFileDialog(QWidget* owner, const QString& filter, const QString& suggestedName,
                       const QString& defaultSuffix) {
    if (FileHook()) return ExactChosenPath(FileHook()(FileDialogKind::Save, filter, suggestedName));
    // The dialog itself adds the suffix, so its question about replacing a file names the file
    // that would be replaced.
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QtFilterOf(filter));
    if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return ExactChosenPath(dialog.selectedFiles().constFirst());
}

std::optional<std::uint32_t> ChooseColorDialog(QWidget* owner, std::uint32_t initial) {
    if (ColorHook()) return ColorHook()(initial & 0x00FFFFFF);
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, owner);
    if (!chosen.isValid()) return std::nullopt;
    return static_cast<std::uint32_t>(chosen.red()) | (static_cast<std::uint32_t>(chosen.green()) << 8) |
           (static_cast<std::uint32_t>(chosen.blue()) << 16);
}

}  // namespace maker
