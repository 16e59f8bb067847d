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

// The picture as a JPEG file, laid on white (as the page shows it) and padded with a comment
// segment up to the smallest size of a page picture; false when nothing was written.
bool WritePageJpeg(const QImage& image, const QString& path) {
    if (image.isNull()) return false;
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, image);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!opaque.save(&buffer, "JPEG", 92) || jpeg.size() < 2) return false;
    if (jpeg.size() < kSmallestPagePicture) {
        const qint64 length = std::max<qint64>(kSmallestPagePicture - jpeg.size(), 4) - 2;  // counts itself
        QByteArray segment("\xFF\xFE");
        segment.append(static_cast<char>((length >> 8) & 0xFF));
        segment.append(static_cast<char>(length & 0xFF));
        segment.append(QByteArray(static_cast<qsizetype>(length - 2), ' '));
        jpeg.insert(2, segment);
    }
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(jpeg) == jpeg.size() && out.commit();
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
        const QString suffix = SuffixOf(picture).toLower();
        const bool asIs = (suffix == u"jpg" || suffix == u"jpeg" || suffix == u"bmp") &&
                          FileSizeAt(picture) >= kSmallestPagePicture;
        if (!asIs && converted.isValid()) {
            const QString copy = converted.filePath(QStringLiteral("%1.jpg").arg(++copies));
            if (WritePageJpeg(ReadPicture(picture), copy)) page = copy;  // by the bytes of its name
        }
        AddJpgFile(page);  // byte-exact: the library takes the surrogate-escape form  // a picture the library cannot open is its own message
        if (afterEach) afterEach();
    }
    const int result = TarJpg(book, author, bookName, {}, {}, bookType, 1, 0, {});
    UnloadBookLibrary();
    return result;
}

}  // namespace maker
