// The author's file names as the file system gives them. Every path the maker takes from a
// folder listing, a file dialog, the command line, a project or the editor is kept in the
// byte-exact QString form of platform/qstring_path.h (a name that is not UTF-8, such as GBK bytes
// from a Windows archive, carries its bytes as U+DC80..U+DCFF) and opened by its bytes through
// these routines; QFileInfo, QDir, QFile(path) and QImageReader(path) would turn such a name into
// U+FFFD and miss the file. Shown to the author with DisplayPath only.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/qstring_path.h"

namespace maker {

// The path for the author to read: GBK names decoded where they decode, else U+FFFD.
inline QString DisplayPath(const QString& path) { return platform::PathDisplayQString(path); }

// The parts of a path, taken from its text ('/' and '.' are single bytes in every name).
inline QString FileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }
inline QString SuffixOf(const QString& path) {
    const QString name = FileNameOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}
inline QString CompleteBaseNameOf(const QString& path) {
    const QString name = FileNameOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}
// The folder part without the trailing '/' ("/" for a file in the root folder, empty for a bare
// name).
inline QString FolderPartOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

inline bool ExistsAt(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && ::lstat(platform::PathBytesFromQString(path).constData(), &info) == 0;
}
inline bool IsFileAt(const QString& path) { return platform::IsRegularFileAt(path); }
inline bool IsFolderAt(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && ::stat(platform::PathBytesFromQString(path).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}
// The size of a regular file; -1 when there is none.
inline qint64 FileSizeAt(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(platform::PathBytesFromQString(path).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return -1;
    return static_cast<qint64>(info.st_size);
}
inline bool RemoveFileAt(const QString& path) {
    return !path.isEmpty() && ::unlink(platform::PathBytesFromQString(path).constData()) == 0;
}

// The path made absolute (relative to the current folder) and cleaned of "." and ".."
// components, its bytes kept.
QString AbsolutePathOf(const QString& path);

// A picture file opened by its bytes, with a reader that decides the format from the content.
class PictureFile {
public:
    explicit PictureFile(const QString& path) : file_(platform::OpenFileForReading(path)) {
        if (file_) reader_.setDevice(file_.get());
        // The common kinds are told by their first bytes here, so the reader goes straight to
        // their decoder; telling a file's kind from its contents otherwise loads every picture
        // plugin there is (TIFF, WebP, MNG...) the first time.
        const QByteArray kind = file_ ? KindOfContent(file_->peek(8)) : QByteArray();
        if (kind.isEmpty()) {
            reader_.setDecideFormatFromContent(true);
        } else {
            reader_.setFormat(kind);
            reader_.setAutoDetectImageFormat(false);  // else it still asks every plugin
        }
    }
    bool IsOpen() const { return file_ != nullptr; }
    QImageReader& Reader() { return reader_; }

private:
    static QByteArray KindOfContent(const QByteArray& head) {
        if (head.startsWith("\x89PNG\r\n\x1a\n")) return QByteArrayLiteral("png");
        if (head.startsWith("\xff\xd8\xff")) return QByteArrayLiteral("jpeg");
        if (head.startsWith("BM")) return QByteArrayLiteral("bmp");
        if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return QByteArrayLiteral("gif");
        return {};
    }

    std::unique_ptr<QFile> file_;
    QImageReader reader_;
};

// The whole picture decoded; null when the file does not open or decode.
inline QImage ReadPicture(const QString& path) {
    PictureFile picture(path);
    return picture.IsOpen() ? picture.Reader().read() : QImage();
}
// The size a PNG, BMP or GIF header declares, read from its first bytes; invalid for other
// kinds and for a header that does not hold together (those go to the picture reader).
inline QSize PictureHeaderSize(const unsigned char* head, std::size_t length) {
    const auto u16le = [&](std::size_t at) { return static_cast<std::uint32_t>(head[at] | head[at + 1] << 8); };
    const auto u32le = [&](std::size_t at) { return u16le(at) | u16le(at + 2) << 16; };
    const auto u32be = [&](std::size_t at) {
        return static_cast<std::uint32_t>(head[at]) << 24 | static_cast<std::uint32_t>(head[at + 1]) << 16 |
               static_cast<std::uint32_t>(head[at + 2]) << 8 | head[at + 3];
    };
    const auto size = [](std::int64_t width, std::int64_t height) {
        constexpr std::int64_t kMost = 1 << 20;  // larger sides are left to the reader's own checks
        return width > 0 && height > 0 && width <= kMost && height <= kMost
                   ? QSize(static_cast<int>(width), static_cast<int>(height))
                   : QSize();
    };
    // PNG: the signature, then the IHDR chunk (length 13) with the width and height.
    if (length >= 24 && std::memcmp(head, "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) == 0)
        return size(u32be(16), u32be(20));
    // GIF: the logical screen's width and height.
    if (length >= 10 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0))
        return size(u16le(6), u16le(8));
    // BMP: the file header, then an OS/2 (12 bytes) or a Windows (40 or more) header with one
    // plane and a bit depth a reader knows; a negative height is a picture stored top down.
    if (length >= 30 && head[0] == 'B' && head[1] == 'M') {
        const std::uint32_t header = u32le(14);
        const std::uint32_t offset = u32le(10);
        if (offset < 14 + header) return {};
        if (header == 12) {
            const std::uint32_t bits = u16le(24);
            if (u16le(22) != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return {};
            return size(u16le(18), u16le(20));
        }
        if (header != 40 && header != 52 && header != 56 && header != 64 && header != 108 && header != 124) return {};
        const std::uint32_t bits = u16le(28);
        if (u16le(26) != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
            return {};
        const auto height = static_cast<std::int32_t>(u32le(22));
        return size(static_cast<std::int32_t>(u32le(18)), height < 0 ? -static_cast<std::int64_t>(height) : height);
    }
    return {};
}

// The picture's size without decoding it; invalid when it does not open or is no picture.
// The skins' pictures are sized this way at start: their headers are read directly, without
// a picture reader.
inline QSize PictureSizeOf(const QString& path) {
    unsigned char head[32];
    std::size_t length = 0;
    if (const int fd = ::open(platform::PathBytesFromQString(path).constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        const ssize_t got = ::pread(fd, head, sizeof head, 0);
        ::close(fd);
        if (got > 0) length = static_cast<std::size_t>(got);
        if (const QSize size = PictureHeaderSize(head, length); size.isValid()) return size;
    }
    PictureFile picture(path);
    return picture.IsOpen() ? picture.Reader().size() : QSize();
}

// A local file's address for a player (QMediaPlayer, the web engine): a name that is not UTF-8
// cannot be told in a file URL, so such a file is reached through a link with a plain name in
// this process's scratch folder. Empty for an empty path.
QUrl PlayableUrl(const QString& path);

// What a Qt dialog or file model answers for a name that is not UTF-8 has lost the name's bytes
// (each undecodable byte became U+FFFD). ExactPathOf finds the file meant, component by
// component: a component that exists as given is kept, one that does not is looked up among
// the entries of its folder whose names Qt would show the same way. When two or more entries
// match, which one was meant cannot be told: ambiguous is set and the path is answered as
// given. A path that names nothing (a new file of a save dialog) keeps its remaining
// components as given.
QString ExactPathOf(const QString& given, bool* ambiguous = nullptr);

}  // namespace maker
