/*
 * Writes or clears the registry value and the desktop's autostart entry together, trying the entry
 * even when the registry store fails and reporting success only if both worked.
 */
#include "auto_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/registry_store.h"

namespace maker {
namespace {

// A desktop-entry Exec argument: quoted, with the characters the format reserves escaped.
QString QuotedExecArgument(QString path) {
    // Backslashes go first; done later, this would double the ones the loop adds, turning a\$b
    // into a\\$b.
    path.replace(u'\\', QStringLiteral("\\\\"));
    for (const char* reserved : {"\"", "`", "$"})
        path.replace(QLatin1String(reserved), QLatin1String("\\") + QLatin1String(reserved));
    // A single % would start a field code in an Exec line.
    path.replace(u'%', QStringLiteral("%%"));
    return u'"' + path + u'"';
}

}  // namespace

QString AutoStartEntryPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/QBKMaker.desktop");
}

bool SetAutoStart(platform::RegistryStore& store, bool on, const QString& program) {
    const bool stored = store.CreateKey(platform::RegistryRoot::CurrentUser, kRunKey) &&
                        store.SetString(platform::RegistryRoot::CurrentUser, kRunKey,
                                        kRunValueName,
                                        on ? program.toStdU16String() : std::u16string());
    const QString entry = AutoStartEntryPath();
    // An entry that is already missing counts as removed.
    if (!on) return stored && (!QFileInfo::exists(entry) || QFile::remove(entry));
    if (!QDir().mkpath(QFileInfo(entry).absolutePath())) return false;
    // The old entry stays until commit replaces it, and commit also fails if the write did.
    QSaveFile file(entry);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QString text = QStringLiteral(
                             "[Desktop Entry]\nType=Application\nName=QBK Maker\nExec=%1\n"
                             "X-GNOME-Autostart-enabled=true\n")
                             .arg(QuotedExecArgument(program));
    file.write(text.toUtf8());
    // commit comes first so that the entry is written even when stored is false.
    return file.commit() && stored;
}

}  // namespace maker
