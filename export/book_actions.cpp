#include "book_actions.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/qstring_path.h"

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
    if (reader.isEmpty() || book.isEmpty()) return false;
    // The reader gets the book's name as the file system's bytes: QProcess would change a name
    // that is not UTF-8 (a GBK name from a Windows archive) into another file's.
    const QByteArray program = platform::PathBytesFromQString(reader);
    const QByteArray path = platform::PathBytesFromQString(platform::AbsolutePathQString(book));
    if (::access(program.constData(), X_OK) != 0) return false;
    char* const arguments[] = {const_cast<char*>(program.constData()), const_cast<char*>(path.constData()), nullptr};
    // Detached as QProcess::startDetached does it: a child in a session of its own starts the
    // reader and leaves at once, so the reader outlives this program and leaves no zombie.
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setsid();
        const pid_t reading = ::fork();
        if (reading == 0) {
            ::execv(arguments[0], arguments);
            ::_exit(127);
        }
        ::_exit(reading < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
