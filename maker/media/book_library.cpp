#include "book_library.h"

#include <QFileInfo>
#include <QImage>
#include <QLibrary>
#include <QTemporaryDir>
#include <memory>

namespace maker {
namespace {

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
    if (BookLibraryHandle() || !QFileInfo(path).isFile()) return;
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
    // A picture the reading device cannot show as it stands (PNG) goes in as a JPEG copy.
    QTemporaryDir converted;
    int copies = 0;
    for (const QString& picture : pictures) {
        QString page = picture;
        const QString suffix = QFileInfo(picture).suffix().toLower();
        if (suffix != u"jpg" && suffix != u"jpeg" && suffix != u"bmp" && converted.isValid()) {
            const QImage image(picture);
            const QString copy = converted.filePath(QStringLiteral("%1.jpg").arg(++copies));
            if (!image.isNull() && image.convertToFormat(QImage::Format_RGB32).save(copy, "JPEG", 92)) page = copy;
        }
        AddJpgFile(page);  // a picture the library cannot open is its own message
        if (afterEach) afterEach();
    }
    const int result = TarJpg(book, author, bookName, {}, {}, bookType, 1, 0, {});
    UnloadBookLibrary();
    return result;
}

}  // namespace maker
