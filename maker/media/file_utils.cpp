// The maker's file routines over std::filesystem, libzip, libuuid and Qt's image classes.
#include "media/file_utils.h"

#include <uuid/uuid.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "media/file_names.h"
#include "platform/file_io.h"
#include "platform/qstring_path.h"

namespace maker {
namespace {

std::filesystem::path FsPath(const QString& path) { return platform::PathFromQString(path); }

// The folder every listed file lies in or below, without a trailing '/'.
QString CommonFolder(const QStringList& absolutePaths) {
    QString common = FolderPartOf(absolutePaths.front());
    for (const QString& path : absolutePaths) {
        const QString folder = FolderPartOf(path);
        while (common != folder && !folder.startsWith(common.endsWith('/') ? common : common + '/'))
            common = FolderPartOf(common);  // one level up; stops at "/"
    }
    return common;
}

// The name as a wildcard sees it: the bytes a name holds beyond UTF-8 match "?" and "*" only.
QString MatchableName(const QString& name) {
    QString text = name;
    for (QChar& c : text)
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) c = QChar(0xFFFD);
    return text;
}

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

}  // namespace

QString NewGuidText() {
    uuid_t id;
    uuid_generate(id);
    char text[37];
    uuid_unparse_upper(id, text);
    return QStringLiteral("{%1}").arg(QString::fromLatin1(text));
}

QString AbsolutePathOf(const QString& path) { return platform::AbsolutePathQString(path); }

QString ExactPathOf(const QString& given, bool* ambiguous) { return platform::ExactPathOfLossy(given, ambiguous); }

QUrl PlayableUrl(const QString& path) {
    if (path.isEmpty()) return {};
    const QByteArray bytes = platform::PathBytesFromQString(AbsolutePathOf(path));
    if (platform::IsValidUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return QUrl::fromLocalFile(QString::fromUtf8(bytes));
    const std::filesystem::path folder = platform::CurrentProcessScratchFolder();
    const QString suffix = SuffixOf(path);
    const QString name = QStringLiteral("play-%1%2")
                             .arg(QString::number(qHash(bytes), 16),
                                  suffix.isEmpty() || !platform::PathBytesFromQString(suffix).isValidUtf8() ? QString() : u'.' + suffix);
    const std::filesystem::path link = folder / name.toStdString();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::remove(link, error);
    std::filesystem::create_symlink(std::filesystem::path(bytes.toStdString()), link, error);
    return QUrl::fromLocalFile(QString::fromStdString(link.native()));
}

bool IsPictureFile(const QString& path) {
    const QString suffix = SuffixOf(path).toLower();
    return suffix == u"bmp" || suffix == u"jpg" || suffix == u"gif" || suffix == u"jpeg" || suffix == u"png";
}

int ListFiles(QStringList& list, const QString& folder, const QString& pattern) {
    list.clear();
    if (folder.isEmpty() || !IsFolderAt(folder)) return -1;
    // "*.*" takes every name, also those without a dot, as the Windows search does.
    const QString filter = pattern == u"*.*" ? QStringLiteral("*") : pattern;
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(filter),
                                   QRegularExpression::CaseInsensitiveOption);
    const QString prefix = folder.endsWith('/') ? folder : folder + '/';
    // Names as the file system gives them, byte for byte: QDir would change those that are not
    // UTF-8, and the file would not open.
    QStringList names = platform::FolderEntriesAsQStrings(folder);
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& name : names)
        if (match.match(MatchableName(name)).hasMatch() && IsFileAt(prefix + name)) list.append(prefix + name);
    return list.isEmpty() ? 0 : 1;
}

int ZipFiles(const QStringList& files, const QString& archive) {
    const QString archivePath = AbsolutePathOf(archive);
    {
        std::error_code error;
        std::filesystem::create_directories(FsPath(FolderPartOf(archivePath)), error);
    }
    if (files.isEmpty()) return 0;

    QStringList existing;
    QSet<QString> seen;
    for (const QString& file : files) {
        const QString absolute = AbsolutePathOf(file);
        if (!IsFileAt(absolute) || absolute == archivePath || seen.contains(absolute)) continue;
        seen.insert(absolute);
        existing.append(absolute);
    }
    if (existing.isEmpty()) return 2;

    // ZIP_TRUNCATE starts a new archive; libzip writes it to a temporary file beside the target
    // and renames it over the old one only when zip_close succeeds.
    int error = 0;
    std::unique_ptr<zip_t, ZipDiscard> zip(
        zip_open(platform::PathBytesFromQString(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!zip) return 3;
    QString base = CommonFolder(existing);
    if (!base.endsWith(u'/')) base += u'/';
    int added = 0;
    for (const QString& file : existing) {
        zip_source_t* source =
            zip_source_file(zip.get(), platform::PathBytesFromQString(file).constData(), 0, 0);
        if (source == nullptr) continue;
        // The name's own bytes; UTF-8 is marked as such, other names are stored raw.
        const QByteArray name = platform::PathBytesFromQString(file.mid(base.size()));
        const bool utf8 = platform::IsValidUtf8(std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
        const zip_int64_t index =
            zip_file_add(zip.get(), name.constData(), source, utf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_RAW);
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
        ++added;
    }
    if (added <= 0) return 3;
    if (zip_close(zip.get()) != 0) return 3;  // the deleter discards what is left
    zip.release();
    return 1;
}

bool ShellDelete(const QString& path) {
    QString cleaned = path;
    // A trailing '/' would make the system follow a link; the link itself is what goes.
    while (cleaned.size() > 1 && cleaned.endsWith('/')) cleaned.chop(1);
    if (cleaned.isEmpty()) return false;
    const std::filesystem::path target = FsPath(cleaned);
    const std::filesystem::path normal = target.lexically_normal();
    if (normal.relative_path().empty() || normal.filename() == "." || normal.filename() == "..")
        return false;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(target, error))) return false;
    // remove_all removes links as links and never descends through them.
    const auto removed = std::filesystem::remove_all(target, error);
    return !error && removed > 0;
}

bool DeleteFolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0) return false;  // no folder part, or the root folder
    return ShellDelete(path.left(slash));
}

void InstalledFontNames(QStringList& list) {
    // A family that several foundries ship comes once per foundry as "Name [foundry]": the
    // author sees it once, by the name a book stores and a reader looks up.
    QSet<QString> seen;
    for (QString family : QFontDatabase::families()) {
        const qsizetype foundry = family.lastIndexOf(QLatin1String(" ["));
        if (foundry > 0 && family.endsWith(u']')) family.truncate(foundry);
        if (!seen.contains(family)) {
            seen.insert(family);
            list.append(family);
        }
    }
}

qint64 FileSizeOf(const QString& path) {
    if (!ExistsAt(path)) return 0;
    const auto file = platform::OpenFileForReading(path);
    return file ? file->size() : -1;
}

int MakeJpegThumbnail(const QString& source, const QString& target, int width, int height) {
    if (!IsFileAt(source)) return 2;
    if (width < 1 || height < 1) return 3;
    const QImage picture = ReadPicture(source);
    if (picture.isNull()) return 7;
    QImage thumbnail(width, height, QImage::Format_RGB32);
    if (thumbnail.isNull()) return 7;
    thumbnail.fill(Qt::white);  // transparent parts of a GIF come out white
    {
        QPainter painter(&thumbnail);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width, height), picture);
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) return 7;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(30);
    if (!writer.write(thumbnail)) {
        file.cancelWriting();
        return 7;
    }
    return file.commit() ? 1 : 7;
}

QString TempFolder() { return QFile::decodeName(QByteArray::fromStdString(platform::TempFolder())); }

}  // namespace maker
