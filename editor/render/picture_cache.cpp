#include "picture_cache.h"

#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <filesystem>
#include <system_error>

#include "platform/qstring_path.h"

namespace editor {

PathImageReader::PathImageReader(const QString& path) : file_(platform::OpenFileForReading(path)) {
    if (file_) reader_.setDevice(file_.get());
}

bool PictureDecodes(const QString& path) {
    PathImageReader picture(path);
    return !picture.Reader().read().isNull();
}

QImage ReadFrame(QImageReader& reader, int frame) {
    // Not every format can jump; reading the frames before it always works.
    if (frame > 0 && !reader.jumpToImage(frame))
        for (int i = 0; i < frame && reader.canRead(); ++i) reader.read();
    return reader.read();
}

PictureCache::FileStamp PictureCache::StampOf(const QString& path) {
    const std::filesystem::path file = platform::PathFromQString(path);
    std::error_code error;
    FileStamp stamp;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return stamp;
    const auto changed = std::filesystem::last_write_time(file, error);
    if (error) return stamp;
    stamp.size = static_cast<std::int64_t>(size);
    stamp.changed = static_cast<std::int64_t>(changed.time_since_epoch().count());
    return stamp;
}

QString PictureCache::KeyOf(const QString& path, int frame) {
    return QString::number(frame) + u'|' + path;
}

bool PictureCache::Serves(const Entry& entry, QSize drawnSize) {
    return entry.ownSize || entry.image.size() == drawnSize;
}

QImage PictureCache::Decode(const QString& path, int frame, QSize drawnSize, bool& ownSize) {
    ++decodes_;
    PathImageReader picture(path);
    QImageReader& reader = picture.Reader();
    ownSize = true;
    // Smaller decoding only where the decoder itself works at a smaller size (a JPEG's scaled
    // decoding; other readers decode whole and scale after), and never below the drawn size:
    // what is drawn looks as it did from the whole picture.
    if (drawnSize.isValid() && !drawnSize.isEmpty() && reader.format() == "jpeg" &&
        reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const QSize natural = reader.size();
        if (natural.width() > drawnSize.width() && natural.height() > drawnSize.height()) {
            reader.setScaledSize(drawnSize);
            ownSize = false;
        }
    }
    return ReadFrame(reader, frame);
}

QImage PictureCache::Picture(const QString& path, int frame, QSize drawnSize, bool anySize) {
    const QString key = KeyOf(path, frame);
    const FileStamp stamp = StampOf(path);
    if (const auto found = index_.find(key); found != index_.end()) {
        const EntryList::iterator entry = found->second;
        if (entry->stamp == stamp && stamp.size >= 0 && (anySize || Serves(*entry, drawnSize))) {
            if (!Serves(*entry, drawnSize)) servedOtherSize_ = true;
            entries_.splice(entries_.begin(), entries_, entry);
            return entry->image;
        }
        Forget(entry);
    }
    bool ownSize = true;
    QImage image = Decode(path, frame, drawnSize, ownSize);
    // A file that changed while it was read is read again at the next draw.
    if (!image.isNull() && StampOf(path) == stamp) Keep(Entry{key, image, stamp, ownSize});
    return image;
}

void PictureCache::Forget(EntryList::iterator entry) {
    bytes_ -= entry->image.sizeInBytes();
    index_.erase(entry->key);
    entries_.erase(entry);
}

void PictureCache::Keep(Entry entry) {
    const std::int64_t size = entry.image.sizeInBytes();
    // A picture larger than the whole bound is drawn but not kept.
    if (size > bound_) return;
    while (!entries_.empty() && bytes_ + size > bound_) Forget(std::prev(entries_.end()));
    entries_.push_front(std::move(entry));
    index_.emplace(entries_.front().key, entries_.begin());
    bytes_ += size;
}

void PictureCache::Clear() {
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

}  // namespace editor
