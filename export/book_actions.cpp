#include "book_actions.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace qbkexport {

QString ReaderProgram(const QString& registeredPath, const QString& programFolder) {
    if (!registeredPath.isEmpty()) {
        const QFileInfo registered(registeredPath);
        if (registered.isFile() && registered.isExecutable()) return registered.absoluteFilePath();
    }
    const QFileInfo ours(programFolder + QStringLiteral("/QBKReader"));
    if (ours.isFile() && ours.isExecutable()) return ours.absoluteFilePath();
    return {};
}

bool OpenInReader(const QString& reader, const QString& book) {
    if (reader.isEmpty()) return false;
    return QProcess::startDetached(reader, {QFileInfo(book).absoluteFilePath()});
}

bool ShowInFolder(const QString& book) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(book).absolutePath()));
}

QString ExportFilter(int materialType, bool pipes) {
    QStringList parts;
    for (const ExportFormat format : FormatsFor(materialType)) {
        const QString name = QString::fromLatin1(FormatName(format));
        const QString pattern = QStringLiteral("*") + QString::fromLatin1(FormatExtension(format));
        parts << (pipes ? name + u'|' + pattern : QStringLiteral("%1 (%2)").arg(name, pattern));
    }
    return parts.join(pipes ? QStringLiteral("|") : QStringLiteral(";;"));
}

}  // namespace qbkexport
