// Paths in QStrings, byte for byte: the surrogate-escape form of platform/text.h for Qt code.
//
// QFile::encodeName/decodeName (and so QFile, QFileInfo, QDir, QImage(path) given a QString)
// turn a name that is not UTF-8 into U+FFFD or '?': the file is then not found, or another
// file is opened. Qt code keeps every path it got from the file system, the command line, a
// script or the automation interface in the form below, turns it into bytes with
// PathBytesFromQString / PathFromQString for every open, and shows it with PathDisplayQString.
// Header only: platform/core itself does not link Qt.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace platform {

// The bytes of a file name (as readdir, argv or QFile::encodeName of a valid name give them)
// as a QString that keeps every byte.
inline QString QStringFromPathBytes(std::string_view bytes) {
    const std::u16string text = PathBytesToUtf16(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
inline QString QStringFromPathBytes(const QByteArray& bytes) {
    return QStringFromPathBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
inline QString QStringFromPath(const std::filesystem::path& path) {
    return QStringFromPathBytes(std::string_view(path.native()));
}

// The bytes to open: the inverse of QStringFromPathBytes.
inline QByteArray PathBytesFromQString(const QString& path) {
    const std::string bytes = Utf16ToPathBytes(
        std::u16string_view(reinterpret_cast<const char16_t*>(path.utf16()), static_cast<std::size_t>(path.size())));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
inline std::filesystem::path PathFromQString(const QString& path) {
    return std::filesystem::path(
        Utf16ToPathBytes(std::u16string_view(reinterpret_cast<const char16_t*>(path.utf16()),
                                             static_cast<std::size_t>(path.size()))));
}

// The path for the author to read: UTF-8 as it is, other names in the system's legacy code
// page where they decode, else with U+FFFD. Never open a file by this text.
inline QString PathDisplayQString(const QString& path) {
    const QByteArray bytes = PathBytesFromQString(path);
    const std::u16string text =
        PathDisplayText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// True when path names a regular file (or a link to one).
inline bool IsRegularFileAt(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && ::stat(PathBytesFromQString(path).constData(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

// The file named by path opened for reading by its bytes (for QImageReader, QTextStream, ...);
// null when it does not open or is no regular file (errno says why).
inline std::unique_ptr<QFile> OpenFileForReading(const QString& path) {
    if (path.isEmpty()) return nullptr;
    const int fd = ::open(PathBytesFromQString(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

// The entries of a folder (files and folders, no "." and "..") as byte-exact QStrings, in
// the order of their text; QDir::entryList would change names that are not UTF-8. Empty when
// the folder cannot be read.
inline QStringList FolderEntriesAsQStrings(const QString& folder) {
    QStringList names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(PathFromQString(folder), error))
        names.append(QStringFromPathBytes(std::string_view(entry.path().filename().native())));
    names.sort(Qt::CaseSensitive);
    return names;
}

// What a Qt dialog, file model or QCoreApplication::arguments() answers for a name that is not
// UTF-8 has lost its bytes (each undecodable byte became U+FFFD, as QFile::decodeName gives it).
// ExactPathOfLossy finds the file meant, component by component: a component that exists as
// given is kept; one that does not (and holds U+FFFD) is looked up among the entries of its
// folder whose names decode the same way. When two or more entries match, which one was meant
// cannot be told: ambiguous is set and the path is answered as given. Components that name
// nothing (a new file of a save dialog) stay as given.
inline QString ExactPathOfLossy(const QString& given, bool* ambiguous = nullptr) {
    if (ambiguous != nullptr) *ambiguous = false;
    const auto exists = [](const QString& path) {
        struct stat info {};
        return ::lstat(PathBytesFromQString(path).constData(), &info) == 0;
    };
    if (given.isEmpty() || exists(given)) return given;
    const QStringList parts = given.split(u'/');
    QString path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString folder = path;
        if (i > 0) path += u'/';
        const QString asGiven = path + part;
        if (part.isEmpty() || part == u"." || part == u".." || !part.contains(QChar(0xFFFD)) ||
            exists(asGiven)) {
            path = asGiven;
            continue;
        }
        QStringList matches;
        for (const QString& name : FolderEntriesAsQStrings(folder.isEmpty() ? QStringLiteral(".") : folder))
            if (QFile::decodeName(PathBytesFromQString(name)) == part) matches << name;
        if (matches.size() > 1) {
            if (ambiguous != nullptr) *ambiguous = true;
            return given;
        }
        path += matches.isEmpty() ? part : matches.front();
    }
    return path;
}

// The path made absolute (against the current folder) and cleaned of "." and ".." components,
// byte for byte.
inline QString AbsolutePathQString(const QString& path) {
    if (path.isEmpty()) return {};
    std::error_code error;
    std::filesystem::path full = PathFromQString(path);
    if (full.is_relative()) full = std::filesystem::current_path(error) / full;
    QString clean = QStringFromPath(full.lexically_normal());
    while (clean.size() > 1 && clean.endsWith(u'/')) clean.chop(1);
    return clean;
}

}  // namespace platform
