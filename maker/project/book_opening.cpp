// A made book taken apart for editing through the container library's exports.
#include "project/book_opening.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLibrary>
#include <QPainter>
#include <map>
#include <memory>
#include <mutex>

#include "platform/book_categories.h"

namespace maker {
namespace {

// The values of GetMatType that are accepted; they choose the branch taken in ReadBookForEditing.
constexpr int kMaterialPictures = 2, kMaterialText = 3, kMaterialSingleFile = 4;
// One page half. Two of them side by side make the 880 x 630 background, and pictures of exactly
// this size are one mark of a magazine.
constexpr int kHalfWidth = 440, kPageHeight = 630;

// The loaded container libraries, by path, kept for the program's life (the maker loads its
// own copy already; this is the same module).
QLibrary* Library(const QString& path) {
    static std::mutex guard;
    static std::map<QString, std::unique_ptr<QLibrary>> loaded;
    const std::lock_guard<std::mutex> lock(guard);
    // Looking up a new path creates an empty slot. A failed load leaves it empty, so the next call
    // for that path tries again instead of remembering the failure.
    auto& slot = loaded[path];
    if (!slot) {
        auto library = std::make_unique<QLibrary>(path);
        if (!library->load()) return nullptr;
        slot = std::move(library);
    }
    return slot.get();
}

// Returns a temporary: W(x).c_str() holds only until the end of the call it is passed to. A
// pointer needed longer requires a named string, as with source below.
std::u16string W(const QString& text) { return text.toStdU16String(); }

class Exports {
public:
    explicit Exports(QLibrary* library) : library_(library) {}
    // Gives null for a missing name. The signature cannot be checked at run time, so Fn must match
    // the export exactly.
    template <class Fn>
    Fn Get(const char* name) const {
        return reinterpret_cast<Fn>(library_->resolve(name));
    }

private:
    QLibrary* library_;
};

// Asked after an export has reported success, so that an output file that is absent or empty still
// counts as not read.
bool NonEmptyFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

// Asks for the size without decoding the picture. An unreadable file gives an invalid size, which
// never equals 440 x 630.
QSize PictureSize(const QString& path) {
    QImageReader reader(path);
    return reader.size();
}

// A picture's usual suffix from its content ("jpg", "png", "bmp", "gif"), "jpg" when unknown.
QString PictureSuffix(const QString& path) {
    QImageReader reader(path);
    QByteArray format = reader.format().toLower();
    if (format == "jpeg") format = "jpg";
    return format.isEmpty() ? QStringLiteral("jpg") : QString::fromLatin1(format);
}

bool IsFlashMovie(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // The three signatures of a Flash movie: uncompressed, zlib and LZMA. A file shorter than
    // three bytes matches none.
    const QByteArray head = file.read(3);
    return head == "FWS" || head == "CWS" || head == "ZWS";
}

}  // namespace

// Works in stages: the library and its exports, the material type, the parts shared by the kinds
// (names, category, music, covers), then one branch per kind. The paths in the result point into
// folder, so its files must stay as long as the result is used. Files already taken out remain
// there after a refusal.
TBookContents ReadBookForEditing(const QString& libraryPath, const QString& path, const QString& folder) {
    TBookContents book;
    // Starts from fresh contents, so a refusal carries only the fault and its detail and none of
    // the fields read before it.
    const auto fail = [&book](TBookOpenFault fault, const QString& detail) {
        TBookContents refused;
        refused.Fault = fault;
        refused.Detail = detail;
        book = refused;
        return book;
    };
    QLibrary* library = Library(libraryPath);
    if (library == nullptr)
        return fail(TBookOpenFault::NoLibrary, QStringLiteral("the container library %1 cannot be loaded").arg(libraryPath));
    const Exports api(library);
    using PathInt = int (*)(const char16_t*, int*);
    using PathText = int (*)(const char16_t*, char16_t*);
    using PathOnly = int (*)(const char16_t*);
    using PathOut = int (*)(const char16_t*, const char16_t*);
    using PathTwoOut = int (*)(const char16_t*, const char16_t*, const char16_t*);
    using Data = int (*)(const char16_t*, const char16_t*, int, int);
    const auto getMatType = api.Get<PathInt>("GetMatType");
    const auto getBookType = api.Get<PathInt>("GetBookType");
    const auto getBookName = api.Get<PathText>("GetBookName");
    const auto getAuthor = api.Get<PathText>("GetAutorName");
    const auto getFileStatic = api.Get<PathOnly>("GetFileStatic");
    const auto getMusicType = api.Get<PathOnly>("GetMusicType");
    const auto getMusic = api.Get<PathOut>("GetMusic");
    const auto getCover = api.Get<PathOut>("GetCoverImage");
    const auto getBackCover = api.Get<PathOut>("GetBackCoverImage");
    const auto getBackground = api.Get<PathTwoOut>("GetBackgroundImage");
    const auto getData = api.Get<Data>("GetData");
    const auto newGetData = api.Get<Data>("NewGetData");
    const auto unTar = api.Get<PathOut>("UnTarSingleFile");
    const auto getFontName = api.Get<PathText>("GetFontName");
    const auto getFontSize = api.Get<PathInt>("GetFontSize");
    const auto getLineSpace = api.Get<PathInt>("GetLineSpace");
    const auto getCharSpace = api.Get<PathInt>("GetCharacterSpace");
    const auto getDispMode = api.Get<PathOnly>("GetDispMode");
    const auto getTextColor = api.Get<PathInt>("GetTextColor");
    // The whole set is checked before the first call. One missing export refuses the library, and
    // the calls below need no null checks of their own.
    for (const void* entry : {reinterpret_cast<const void*>(getMatType), reinterpret_cast<const void*>(getBookType),
                              reinterpret_cast<const void*>(getBookName), reinterpret_cast<const void*>(getAuthor),
                              reinterpret_cast<const void*>(getFileStatic), reinterpret_cast<const void*>(getMusicType),
                              reinterpret_cast<const void*>(getMusic), reinterpret_cast<const void*>(getCover),
                              reinterpret_cast<const void*>(getBackCover), reinterpret_cast<const void*>(getBackground),
                              reinterpret_cast<const void*>(getData), reinterpret_cast<const void*>(newGetData),
                              reinterpret_cast<const void*>(unTar), reinterpret_cast<const void*>(getFontName),
                              reinterpret_cast<const void*>(getFontSize), reinterpret_cast<const void*>(getLineSpace),
                              reinterpret_cast<const void*>(getCharSpace), reinterpret_cast<const void*>(getDispMode),
                              reinterpret_cast<const void*>(getTextColor)})
        if (entry == nullptr)
            return fail(TBookOpenFault::NoLibrary,
                        QStringLiteral("the container library %1 lacks an export").arg(libraryPath));

    // Must stay alive to the end of the function: b points into it and goes to every export.
    const std::u16string source = W(path);
    const char16_t* b = source.c_str();
    int material = 0;
    if (!QFileInfo(path).isFile() || getMatType(b, &material) != 1)
        return fail(TBookOpenFault::NotABook, QStringLiteral("it is no QBK book or cannot be read"));
    // Checked before the folder is made, so a book of another kind leaves nothing on the disk.
    if (material != kMaterialPictures && material != kMaterialText && material != kMaterialSingleFile)
        return fail(TBookOpenFault::UnknownKind, QStringLiteral("its material type %1 is not made by QBK Maker").arg(material));
    QDir().mkpath(folder);
    // The folder itself is tested rather than the result of mkpath.
    if (!QFileInfo(folder).isDir()) return fail(TBookOpenFault::FolderNotMade, QStringLiteral("%1 cannot be made").arg(folder));
    const QString base = QDir(folder).absolutePath() + u'/';

    char16_t text[128] = {};
    if (getBookName(b, text) == 1) book.BookName = QString::fromUtf16(text);
    // The buffer is shared, so the rest of a longer title must not show behind a shorter author
    // name.
    std::fill(std::begin(text), std::end(text), u'\0');
    if (getAuthor(b, text) == 1) book.AuthorName = QString::fromUtf16(text);
    int category = -1;
    // Keeps the low byte, 0x0134 giving 0x34. A category that cannot be read stays -1, for which
    // StoredCategoryPositions gives no position.
    if (getBookType(b, &category) == 1) book.StoredCategory = category & 0xFF;

    // Music, of any kind of book.
    if (getMusicType(b) > 0) {
        // Indexed by the music type. Entry 0 is never reached because of the test above, and a
        // type over 3 is named mp3.
        static const char* const suffixes[] = {"", "mp3", "wma", "mid"};
        const int type = getMusicType(b);
        const QString music = base + QStringLiteral("music.") +
                              QLatin1String(type >= 1 && type <= 3 ? suffixes[type] : "mp3");
        // Music that cannot be taken out leaves the field empty; the book is still opened.
        if (getMusic(b, W(music).c_str()) == 1 && NonEmptyFile(music)) book.Music = music;
    }
    const QString cover = base + QStringLiteral("cover.jpg");
    const QString back = base + QStringLiteral("backcover.jpg");
    // Both covers are taken out before the kind is settled, because with pictures their presence
    // and size help to tell a magazine from a picture book.
    const bool hasCover = getCover(b, W(cover).c_str()) == 1 && NonEmptyFile(cover);
    const bool hasBack = getBackCover(b, W(back).c_str()) == 1 && NonEmptyFile(back);

    if (material == kMaterialSingleFile) {
        book.Kind = TQBK::kFlashBook;
        const QString movie = base + QStringLiteral("movie.swf");
        // No output at all is damage; a file that came out but lacks a movie signature is refused
        // separately below as NotAMovie.
        if (unTar(b, W(movie).c_str()) != 1 || !NonEmptyFile(movie))
            return fail(TBookOpenFault::Damaged, QStringLiteral("its movie cannot be read"));
        if (!IsFlashMovie(movie)) return fail(TBookOpenFault::NotAMovie, QStringLiteral("it holds no Flash movie"));
        book.FlashMovie = movie;
        return book;
    }

    if (material == kMaterialText) {
        book.Kind = TQBK::kTextBook;
        // The same export serves two meanings: here its number is passed on as the length of the
        // text, for pictures further down it is their count.
        const int length = getFileStatic(b);
        const QString textFile = base + QStringLiteral("text.txt");
        QByteArray bytes;
        if (length > 0 && newGetData(b, W(textFile).c_str(), 0, length) > 0) {
            QFile in(textFile);
            if (in.open(QIODevice::ReadOnly)) bytes = in.readAll();
        }
        // The text passes through a scratch file, which goes away whether or not it could be read.
        QFile::remove(textFile);
        // The text must open with the UTF-16 little-endian mark FF FE. Every earlier failure left
        // bytes empty, so this one test catches those too; a text of only the mark is accepted as
        // empty.
        if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
            static_cast<unsigned char>(bytes[1]) != 0xFE)
            return fail(TBookOpenFault::Damaged, QStringLiteral("its text cannot be read"));
        QString decoded;
        decoded.reserve((bytes.size() - 2) / 2);
        // Joins two bytes into one unit, low byte first: after the mark, 41 00 becomes 0x0041,
        // "A". A zero unit ends the text and an odd last byte is dropped.
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                        static_cast<unsigned char>(bytes[i + 1]) << 8);
            if (unit == 0) break;
            decoded.append(QChar(unit));
        }
        book.Text = decoded;
        char16_t font[64] = {};
        if (getFontName(b, font) == 1) book.FontName = QString::fromUtf16(font);
        getFontSize(b, &book.FontSize);
        getLineSpace(b, &book.LineSpace);
        getCharSpace(b, &book.CharSpace);
        // Only the lowest bit counts: 2 gives 0 and 3 gives 1.
        book.DisplayMode = getDispMode(b) & 1;
        int color = -1;
        if (getTextColor(b, &color) == 1 && color >= 0) {
            book.FontColor = static_cast<std::uint32_t>(color);
            // Color 0 is a valid value, so a flag, not the number, says whether the book had a
            // color.
            book.HasFontColor = true;
        }
        if (hasCover) book.FrontCover = cover;
        if (hasBack) book.BackCover = back;
        const QString left = base + QStringLiteral("background-left.jpg");
        const QString right = base + QStringLiteral("background-right.jpg");
        if (getBackground(b, W(left).c_str(), W(right).c_str()) == 1) {
            const QImage l(left), r(right);
            if (!l.isNull() && !r.isNull()) {
                // Each half is scaled into its own 440 x 630 rectangle, the left at x = 0 and the
                // right at x = 440. If either cannot be decoded, the book is opened without a
                // background.
                QImage whole(2 * kHalfWidth, kPageHeight, QImage::Format_RGB32);
                whole.fill(Qt::white);
                QPainter painter(&whole);
                painter.drawImage(QRect(0, 0, kHalfWidth, kPageHeight), l);
                painter.drawImage(QRect(kHalfWidth, 0, kHalfWidth, kPageHeight), r);
                // The painter has to let go of the image before it is saved.
                painter.end();
                const QString joined = base + QStringLiteral("background.png");
                if (whole.save(joined, "PNG")) book.Background = joined;
            }
        }
        // The halves were only needed for the joined picture; removing one that was never written
        // does no harm.
        QFile::remove(left);
        QFile::remove(right);
        return book;
    }

    // Pictures: a picture book, or a magazine's page halves between its two covers.
    const int count = getFileStatic(b);
    const QString pictures = base + QStringLiteral("pictures/");
    QDir().mkpath(pictures);
    if (count <= 0 || getData(b, W(pictures).c_str(), 0, count) != 1)
        return fail(TBookOpenFault::Damaged, QStringLiteral("its pictures cannot be read"));
    // Pads the numbers so that names sort in page order: 12 pictures give Page0001 to Page0012,
    // while 12345 pictures need five digits.
    const int digits = std::max<int>(4, static_cast<int>(QString::number(count).size()));
    // Page halves come in pairs, so an odd count already rules out a magazine; in the loop one
    // picture of another size does the same.
    bool pageSized = count % 2 == 0;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        // The library numbers its output from 0, the renamed pictures count from 1. One missing or
        // empty picture refuses the whole book, so pages cannot shift unnoticed.
        const QString swap = pictures + QStringLiteral("~TolvoSwap%1.swp").arg(i);
        if (!NonEmptyFile(swap))
            return fail(TBookOpenFault::Damaged, QStringLiteral("picture %1 of %2 cannot be read").arg(i + 1).arg(count));
        const QString named = pictures + QStringLiteral("Page%1.%2").arg(i + 1, digits, 10, QLatin1Char('0')).arg(PictureSuffix(swap));
        // QFile::rename does not overwrite, so a picture left from an earlier reading into the
        // same folder would make it fail.
        QFile::remove(named);
        if (!QFile::rename(swap, named))
            return fail(TBookOpenFault::FolderNotMade, QStringLiteral("%1 cannot be written").arg(named));
        if (PictureSize(named) != QSize(kHalfWidth, kPageHeight)) pageSized = false;
        files << named;
    }
    // What the maker makes of a magazine: page halves of 440 x 630 with both covers. A picture
    // book of the maker's has no covers.
    const bool magazine = hasCover && hasBack && pageSized &&
                          PictureSize(cover) == QSize(kHalfWidth, kPageHeight) &&
                          PictureSize(back) == QSize(kHalfWidth, kPageHeight);
    book.Kind = magazine ? TQBK::kMagazine : TQBK::kPictureBook;
    book.Pictures = files;
    // When any of the conditions fails, the book is opened as a picture book and its covers are
    // not passed on, even if they were read.
    if (magazine) {
        book.FrontCover = cover;
        book.BackCover = back;
    }
    return book;
}

// Copies the two-level categories into the table form the resolver takes, lets it turn the byte
// into a pair of ids, then searches the original list for the positions of those ids.
std::optional<std::pair<int, int>> StoredCategoryPositions(const TBookType& categories, int stored) {
    // Turns away the -1 of an unread category and makes the later cast to one byte lossless.
    if (stored < 0 || stored > 255) return std::nullopt;
    platform::BookCategoryTable table;
    for (const TQBKSort1& first : categories.Categories()) {
        platform::BookCategoryGroup group;
        group.id = first.Id;
        group.name = first.Name.toStdU16String();
        for (const TQBKSort2& second : first.Children)
            group.children.push_back({second.Id, second.Name.toStdU16String()});
        table.push_back(std::move(group));
    }
    const auto resolved = platform::ResolveStoredCategory(table, static_cast<std::uint8_t>(stored));
    if (!resolved) return std::nullopt;
    const auto& groups = categories.Categories();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // The second-level id is looked for only inside the group that has the resolved
        // first-level id, so both levels must match.
        if (groups[i].Id != resolved->firstId) continue;
        for (std::size_t j = 0; j < groups[i].Children.size(); ++j)
            if (groups[i].Children[j].Id == resolved->id)
                return std::make_pair(static_cast<int>(i), static_cast<int>(j));
    }
    return std::nullopt;
}

}  // namespace maker
