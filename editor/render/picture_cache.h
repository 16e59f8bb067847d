// Decoded pictures kept between paints: one entry per file and time frame, decoded at the size
// it is drawn where the file's format can decode smaller, bounded in memory.
#pragma once

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

namespace editor {

// A reader of the picture named by path, the file opened by the bytes of its name (a name that
// is not UTF-8 reaches the same file; QImageReader(path) would look for another one).
class PathImageReader {
public:
    explicit PathImageReader(const QString& path);
    QImageReader& Reader() { return reader_; }

private:
    std::unique_ptr<QFile> file_;
    QImageReader reader_;
};

// True when the picture at path decodes whole (first frame), within Qt's allocation limit: a
// damaged file or a decompression bomb answers false.
bool PictureDecodes(const QString& path);

// Time frame `frame` from reader (its options set); a null image when it cannot be decoded.
QImage ReadFrame(QImageReader& reader, int frame);

class PictureCache {
public:
    // 160 MB of decoded pixels: a few dozen photos at page size, or three full 12-megapixel
    // photos of a format that cannot decode smaller.
    static constexpr std::int64_t kDefaultBound = 160ll * 1024 * 1024;

    explicit PictureCache(std::int64_t byteBound = kDefaultBound) : bound_(byteBound) {}

    // Time frame `frame` of the picture at path, for drawing at drawnSize (an empty size: at
    // the file's own size). A file larger than drawnSize whose format decodes to a chosen size
    // (JPEG) is decoded at drawnSize, never smaller; any other file at its own size. A kept
    // picture is answered without reading the file again while the file's size and time of
    // change stay as they were. With anySize, a kept picture of another size is answered too
    // (a picture being dragged or sized is not decoded again at every step); then
    // ServedOtherSize() turns true. A null image when the file cannot be decoded.
    QImage Picture(const QString& path, int frame, QSize drawnSize, bool anySize = false);

    // Bytes of the pictures kept; never above Bound().
    std::int64_t Bytes() const { return bytes_; }
    std::int64_t Bound() const { return bound_; }
    // How many pictures were decoded from their files so far.
    int Decodes() const { return decodes_; }
    // True once a picture of another size was answered, until TakeServedOtherSize().
    bool TakeServedOtherSize() {
        const bool served = servedOtherSize_;
        servedOtherSize_ = false;
        return served;
    }
    void Clear();

private:
    // What identifies one state of a file on disk.
    struct FileStamp {
        std::int64_t size = -1;
        std::int64_t changed = 0;  // time of the last change, in the file system's ticks
        bool operator==(const FileStamp&) const = default;
    };
    struct Entry {
        QString key;
        QImage image;
        FileStamp stamp;
        bool ownSize = false;  // decoded at the file's own size
    };
    using EntryList = std::list<Entry>;

    static FileStamp StampOf(const QString& path);
    static QString KeyOf(const QString& path, int frame);
    // Whether entry serves a drawing at drawnSize without another decode.
    static bool Serves(const Entry& entry, QSize drawnSize);
    QImage Decode(const QString& path, int frame, QSize drawnSize, bool& ownSize);
    void Forget(EntryList::iterator entry);
    void Keep(Entry entry);

    std::int64_t bound_;
    std::int64_t bytes_ = 0;
    int decodes_ = 0;
    bool servedOtherSize_ = false;
    EntryList entries_;  // most recently used first
    std::unordered_map<QString, EntryList::iterator> index_;
};

}  // namespace editor
