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
#include <QSaveFile>
#include <QSet>

#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/file_io.h"

namespace maker {
namespace {

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The folder every listed file lies in or below, without a trailing '/'.
QString CommonFolder(const QStringList& absolutePaths) {
    QString common = QFileInfo(absolutePaths.front()).absolutePath();
    for (const QString& path : absolutePaths) {
        const QString folder = QFileInfo(path).absolutePath();
        while (common != folder && !folder.startsWith(common.endsWith('/') ? common : common + '/'))
            common = QFileInfo(common).absolutePath();  // one level up; stops at "/"
    }
    return common;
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

bool IsPictureFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"bmp" || suffix == u"jpg" || suffix == u"gif" || suffix == u"jpeg" || suffix == u"png";
}

int ListFiles(QStringList& list, const QString& folder, const QString& pattern) {
    list.clear();
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return -1;
    // "*.*" takes every name, also those without a dot, as the Windows search does.
    const QString filter = pattern == u"*.*" ? QStringLiteral("*") : pattern;
    dir.setNameFilters({filter});
    const QString prefix = folder.endsWith('/') ? folder : folder + '/';
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        if (QFileInfo(prefix + name).isFile()) list.append(prefix + name);
    return list.isEmpty() ? 0 : 1;
}

int ZipFiles(const QStringList& files, const QString& archive) {
    const QFileInfo archiveInfo(archive);
    QDir().mkpath(archiveInfo.absolutePath());
    if (files.isEmpty()) return 0;

    const QString archivePath = archiveInfo.absoluteFilePath();
    QStringList existing;
    QSet<QString> seen;
    for (const QString& file : files) {
        const QFileInfo info(file);
        const QString absolute = info.absoluteFilePath();
        if (!info.isFile() || absolute == archivePath || seen.contains(absolute)) continue;
        seen.insert(absolute);
        existing.append(absolute);
    }
    if (existing.isEmpty()) return 2;

    // ZIP_TRUNCATE starts a new archive; libzip writes it to a temporary file beside the target
    // and renames it over the old one only when zip_close succeeds.
    int error = 0;
    std::unique_ptr<zip_t, ZipDiscard> zip(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!zip) return 3;
    const QDir base(CommonFolder(existing));
    int added = 0;
    for (const QString& file : existing) {
        zip_source_t* source = zip_source_file(zip.get(), QFile::encodeName(file).constData(), 0, 0);
        if (source == nullptr) continue;
        const QByteArray name = base.relativeFilePath(file).toUtf8();
        const zip_int64_t index = zip_file_add(zip.get(), name.constData(), source, ZIP_FL_ENC_UTF_8);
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
    const QFileInfo info(path);
    if (!info.exists()) return 0;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) return -1;
    return file.size();
}

int MakeJpegThumbnail(const QString& source, const QString& target, int width, int height) {
    if (!QFileInfo(source).isFile()) return 2;
    if (width < 1 || height < 1) return 3;
    QImageReader reader(source);
    const QImage picture = reader.read();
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
