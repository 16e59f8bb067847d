/*
 * Runs the maker's dialogs and turns their answers into paths and colours the rest of the program
 * can use. Each dialog first looks at its hook, a process-wide std::function that is empty unless
 * an answer was installed, and opens the Qt dialog only when the hook is empty. Path answers from
 * either source pass through ExactChosenPath. The overloads taking a FileKind wrap this:
 * StartFolderFor reads the starting folder from the config file, and RememberFolderOf writes it
 * back after a nonempty answer. The hooks and the config path are plain statics without a lock.
 */
#include "dialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QEventLoop>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QStringList>
#include <utility>

#include "file_names.h"
#include "frm_message_box.h"
#include "lang_text.h"
#include "platform/escaped_text.h"
#include "platform/profile.h"

namespace maker {
namespace {

// Handed out by reference, so one function serves both the setter and the dialogs. The static is
// built on first call, which keeps it usable whatever the initialization order; the three hooks
// below work the same way.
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

QString& DialogSettings() {
    static QString config;
    return config;
}

constexpr const char16_t* kFolderSection = u"FileDialogs";

// Where a kind's folder is kept in the config section, and the system folder that stands in when
// none is usable.
struct KindPlace {
    const char16_t* key;
    QStandardPaths::StandardLocation standard;
};
KindPlace PlaceOf(FileKind kind) {
    switch (kind) {
    case FileKind::Text: return {u"Text", QStandardPaths::DocumentsLocation};
    case FileKind::Movie: return {u"Movie", QStandardPaths::DocumentsLocation};
    case FileKind::Picture: return {u"Picture", QStandardPaths::PicturesLocation};
    case FileKind::Audio: return {u"Audio", QStandardPaths::MusicLocation};
    case FileKind::Video: return {u"Video", QStandardPaths::MoviesLocation};
    case FileKind::Project: return {u"Project", QStandardPaths::DocumentsLocation};
    case FileKind::Export: return {u"Export", QStandardPaths::DocumentsLocation};
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new kind is left out.
    return {u"Other", QStandardPaths::DocumentsLocation};
}

// Takes its argument by value and shortens that copy: "/a//" becomes "/a", while "/" stays because
// the last character is never removed.
QString WithoutTrailingSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    return folder;
}

}  // namespace

// Any surrogate triggers the escape: the lone U+DC80..U+DCFF that carry raw bytes, but also the
// pairs of a valid character beyond U+FFFF. Other paths are stored as they are.
QString PathForConfig(const QString& path) {
    for (const QChar c : path)
        if (c.isSurrogate()) return QStringLiteral("\\!") + platform::EscapeXmlText(path);
    return path;
}

// A marked value that does not unescape falls through and is returned unchanged, marker included.
QString PathFromConfig(const QString& value) {
    QString path;
    if (value.startsWith(QLatin1String("\\!")) && platform::UnescapeXmlText(value.mid(2), &path)) return path;
    return value;
}

void SetFileDialogSettings(const QString& writtenConfig) { DialogSettings() = writtenConfig; }

// Tries the remembered folder, the fallback, the kind's standard folder, documents, then home,
// taking the first that exists. An empty or vanished remembered folder fails IsFolderAt and simply
// moves on to the next.
QString StartFolderFor(FileKind kind, const QString& fallback) {
    const KindPlace place = PlaceOf(kind);
    if (!DialogSettings().isEmpty()) {
        const platform::ProfileFile config(platform::PathFromQString(DialogSettings()));
        const QString last = PathFromConfig(QString::fromStdU16String(config.ReadString(kFolderSection, place.key, u"")));
        if (IsFolderAt(last)) return WithoutTrailingSlash(last);
    }
    if (IsFolderAt(fallback)) return WithoutTrailingSlash(fallback);
    const QString standard = QStandardPaths::writableLocation(place.standard);
    // Where the system names no folder of the kind, Qt answers home: the documents come next.
    if (!standard.isEmpty() && standard != QDir::homePath() && IsFolderAt(standard)) return QDir::cleanPath(standard);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && IsFolderAt(documents)) return QDir::cleanPath(documents);
    return QDir::homePath();
}

void RememberFolderOf(FileKind kind, const QString& chosen) {
    // The slash must go first: "/home/a/Books/" is remembered as "/home/a", but cutting at its
    // last slash directly would give "/home/a/Books". A bare name has no folder part and is not
    // remembered.
    const QString folder = FolderPartOf(WithoutTrailingSlash(chosen));
    if (DialogSettings().isEmpty() || folder.isEmpty()) return;
    platform::ProfileFile config(platform::PathFromQString(DialogSettings()));
    const std::u16string value = PathForConfig(folder).toStdU16String();
    const char16_t* key = PlaceOf(kind).key;
    // Compares in the escaped form, the one the file holds, so choosing from the same folder again
    // writes nothing.
    if (config.ReadString(kFolderSection, key, u"") != value)
        config.WriteString(kFolderSection, key, value);  // a setting: no word if it fails
}

QString ExactChosenPath(const QString& chosen) {
    bool ambiguous = false;
    const QString exact = ExactPathOf(chosen, &ambiguous);
    if (!ambiguous) return exact;
    ShowMessageBox(LangText(QStringLiteral("MSG_NAMEAMBIGUOUS"),
                            QStringLiteral("这个文件夹中有几个文件的名称都显示为“%S”，无法分辨选的是哪一个。请先改名，再重新选择。"))
                       .replace(QLatin1String("%S"), chosen),
                   false, 0);
    // Looks like a cancelled dialog to callers, so the overloads with a kind remember no folder
    // either.
    return {};
}

// Each setter returns the answer it replaces, so a caller can put it back afterwards; installing
// an empty one brings the Qt dialog back.
ModalAnswer SetModalAnswer(ModalAnswer answer) { return std::exchange(ModalHook(), std::move(answer)); }
FolderAnswer SetFolderAnswer(FolderAnswer answer) {
    return std::exchange(FolderHook(), std::move(answer));
}
FileAnswer SetFileAnswer(FileAnswer answer) { return std::exchange(FileHook(), std::move(answer)); }
ColorAnswer SetColorAnswer(ColorAnswer answer) { return std::exchange(ColorHook(), std::move(answer)); }

// With a hook installed no event loop is started here, and the hook's return value is the result,
// whatever the dialog's own result says.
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

QString BrowseForFolder(const QString& title, QWidget* owner, FileKind kind) {
    const QString chosen = BrowseForFolder(title, owner, StartFolderFor(kind));
    if (!chosen.isEmpty()) RememberFolderOf(kind, chosen);
    return chosen;
}

// Takes the parts in pairs, so "Text|*.txt;*.log" becomes "Text (*.txt *.log)"; further pairs are
// joined with ";;". A last description without patterns is dropped.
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

QString OpenFileDialog(QWidget* owner, const QString& filter, FileKind kind) {
    const QString start = StartFolderFor(kind);
    const QString chosen = FileHook() ? ExactChosenPath(FileHook()(FileDialogKind::Open, filter, start))
                                      : ExactChosenPath(QFileDialog::getOpenFileName(owner, {}, start, QtFilterOf(filter)));
    if (!chosen.isEmpty()) RememberFolderOf(kind, chosen);
    return chosen;
}

QString SaveFileDialog(QWidget* owner, const QString& filter, const QString& suggestedName, FileKind kind,
                       const QString& defaultSuffix) {
    // A bare "Book" with the start folder "/home/a/Documents" becomes "/home/a/Documents/Book";
    // any slash in the name leaves it untouched.
    const QString suggested =
        suggestedName.contains(u'/') ? suggestedName : StartFolderFor(kind) + u'/' + suggestedName;
    const QString chosen = SaveFileDialog(owner, filter, suggested, defaultSuffix);
    if (!chosen.isEmpty()) RememberFolderOf(kind, chosen);
    return chosen;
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
    // A full path here also moves the dialog to that folder, which is how the starting folder
    // takes effect.
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return ExactChosenPath(dialog.selectedFiles().constFirst());
}

std::optional<std::uint32_t> ChooseColorDialog(QWidget* owner, std::uint32_t initial) {
    // The hook sees only the three colour bytes; the top byte is cleared.
    if (ColorHook()) return ColorHook()(initial & 0x00FFFFFF);
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, owner);
    if (!chosen.isValid()) return std::nullopt;
    // Packs red lowest, the reverse of QRgb's order: red 255, green 128, blue 0 gives 0x000080FF.
    // The chosen colour's alpha is not carried over.
    return static_cast<std::uint32_t>(chosen.red()) | (static_cast<std::uint32_t>(chosen.green()) << 8) |
           (static_cast<std::uint32_t>(chosen.blue()) << 16);
}

}  // namespace maker
