#include "book_library.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "file_names.h"

namespace maker {
namespace {

// The container takes no page picture shorter than this.
constexpr qint64 kSmallestPagePicture = 1024;
// A picture book's header (no music block).
constexpr qint64 kBookHeaderBytes = 348;

// The picture as JPEG bytes, laid on white (as the page shows it) and padded with a comment
// segment up to the smallest size of a page picture; empty when it could not be encoded.
QByteArray PageJpeg(const QImage& image) {
    if (image.isNull()) return {};
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, image);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!opaque.save(&buffer, "JPEG", 92) || jpeg.size() < 2) return {};
    if (jpeg.size() < kSmallestPagePicture) {
        const qint64 length = std::max<qint64>(kSmallestPagePicture - jpeg.size(), 4) - 2;  // counts itself
        QByteArray segment("\xFF\xFE");
        segment.append(static_cast<char>((length >> 8) & 0xFF));
        segment.append(static_cast<char>(length & 0xFF));
        segment.append(QByteArray(static_cast<qsizetype>(length - 2), ' '));
        jpeg.insert(2, segment);
    }
    return jpeg;
}

bool WriteBytes(const QByteArray& bytes, const QString& path) {
    if (bytes.isEmpty()) return false;
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// True when the book takes the picture's file as it stands.
bool TakenAsIs(const QString& picture) {
    const QString suffix = SuffixOf(picture).toLower();
    return (suffix == u"jpg" || suffix == u"jpeg" || suffix == u"bmp") && FileSizeAt(picture) >= kSmallestPagePicture;
}

// The cover: the first picture made to fit kCoverSize (never enlarged), as a JPEG.
QByteArray CoverJpeg(const QString& picture) {
    QImage image = ReadPicture(picture);
    if (image.isNull()) return {};
    if (image.width() > kCoverSize.width() || image.height() > kCoverSize.height())
        image = image.scaled(kCoverSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return PageJpeg(image);
}

// BookLibraryHandle: the loaded container library, or none.
std::unique_ptr<QLibrary>& BookLibraryHandle() {
    static std::unique_ptr<QLibrary> handle;
    return handle;
}

template <class Fn>
Fn Export(const char* name) {
    const auto& library = BookLibraryHandle();
    if (!library) return nullptr;
    return reinterpret_cast<Fn>(library->resolve(name));
}

// A null text stays null: the library tells "no file" from an empty path by it.
const char16_t* Wide(const QString& text) {
    return text.isNull() ? nullptr : reinterpret_cast<const char16_t*>(text.utf16());
}

}  // namespace

void LoadBookLibrary(const QString& path) {
    if (BookLibraryHandle() || !IsFileAt(path)) return;
    auto library = std::make_unique<QLibrary>(path);
    if (library->load()) BookLibraryHandle() = std::move(library);
}

void UnloadBookLibrary() {
    if (auto& library = BookLibraryHandle()) {
        library->unload();
        library.reset();
    }
}

bool BookLibraryLoaded() { return BookLibraryHandle() != nullptr; }

int StartTarJpg() {
    const auto start = Export<int (*)()>("StartTarJpg");
    return start != nullptr ? start() : 0;
}

int AddJpgFile(const QString& picture) {
    const auto add = Export<int (*)(const char16_t*)>("AddJpgFile");
    return add != nullptr ? add(Wide(picture)) : 0;
}

int TarJpg(const QString& book, const QString& author, const QString& bookName,
           const QString& cover, const QString& backCover, int bookType, int readDirection,
           int musicType, const QString& music) {
    using Fn = int (*)(const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                       const char16_t*, int, int, int, const char16_t*);
    const auto tar = Export<Fn>("TarJpg");
    if (tar == nullptr) return 0;
    return tar(Wide(book), Wide(author), Wide(bookName), Wide(cover), Wide(backCover), bookType,
               readDirection, musicType, Wide(music));
}

qint64 PictureBookPageBytes(const QString& picture) {
    if (TakenAsIs(picture)) return FileSizeAt(picture);
    const QByteArray jpeg = PageJpeg(ReadPicture(picture));
    return jpeg.isEmpty() ? std::max<qint64>(0, FileSizeAt(picture)) : jpeg.size();
}

qint64 PictureBookBytes(const QStringList& pictures) {
    if (pictures.isEmpty()) return 0;
    // The header, one slot of 8 bytes for the cover and each page, then the bytes themselves.
    const qint64 cover = CoverJpeg(pictures.front()).size();
    qint64 bytes = kBookHeaderBytes + 8 * (pictures.size() + (cover > 0 ? 1 : 0)) + cover;
    for (const QString& picture : pictures) bytes += PictureBookPageBytes(picture);
    return bytes;
}

int PackPictureBook(const QString& libraryPath, const QStringList& pictures, const QString& book,
                    const QString& author, const QString& bookName, int bookType,
                    const std::function<void()>& afterEach) {
    LoadBookLibrary(libraryPath);
    StartTarJpg();
    // A picture the book cannot take as it stands (PNG, GIF, or a file under the smallest size of
    // a page picture) goes in as a JPEG copy.
    QTemporaryDir converted;
    int copies = 0;
    for (const QString& picture : pictures) {
        QString page = picture;
        if (!TakenAsIs(picture) && converted.isValid()) {
            const QString copy = converted.filePath(QStringLiteral("%1.jpg").arg(++copies));
            if (WriteBytes(PageJpeg(ReadPicture(picture)), copy)) page = copy;
        }
        AddJpgFile(page);  // by its bytes; a picture the library cannot open is its own message
        if (afterEach) afterEach();
    }
    // The cover the make page shows: the first picture.
    QString cover;
    if (!pictures.isEmpty() && converted.isValid()) {
        const QString file = converted.filePath(QStringLiteral("cover.jpg"));
        if (WriteBytes(CoverJpeg(pictures.front()), file)) cover = file;
    }
    const int result = TarJpg(book, author, bookName, cover, {}, bookType, 1, 0, {});
    UnloadBookLibrary();
    return result;
}

}  // namespace maker
