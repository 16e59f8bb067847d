/*
 * Turns a book file into a ReaderBook ready to be shown. SummarizeBook settles the kind of book,
 * Open extracts the content for that kind into a temporary folder, and BuildSpreads pairs the
 * pages. The folder lives as long as the book, because page pictures, the movie and the music stay
 * there as files. For text books the geometry decides the page starts and these decide the
 * spreads, so SetFontChoice recomputes all three in that order and SetDevicePages goes through it.
 */
#include "reader_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/qstring_path.h"
#include "reader_layout.h"
#include "reader_texts.h"

namespace reader {
namespace {

// The book's file name, and without its suffix, as the reader reads them (a GBK name decoded).
QString ShownName(const QString& path) {
    // Without a slash lastIndexOf gives -1, and mid(0) keeps the whole path.
    return platform::PathDisplayQString(path.mid(path.lastIndexOf(u'/') + 1));
}
QString ShownBaseName(const QString& path) {
    const QString name = ShownName(path);
    // Only the last suffix is cut: "a.b.c" becomes "a.b", and a name without a dot stays whole.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// The reader refuses texts and picture counts no book of this size can hold.
constexpr int kMaxTextBytes = 512 * 1024 * 1024;

// The spread size books are made for, and the size of a magazine's page halves.
constexpr QSize kHalfPage(440, 630);

// The file is deleted once decoded, so the image is the only copy. An unreadable file gives a null
// image, which callers treat as no picture.
QImage ReadPicture(const QString& path) {
    QImage image(path);
    QFile::remove(path);
    return image;
}

}  // namespace

// There is no default case, so compilers can warn when a new kind is not handled here.
QString KindName(BookKind kind) {
    switch (kind) {
        case BookKind::Text: return Tr(Text::KindText);
        case BookKind::Pictures: return Tr(Text::KindPictures);
        case BookKind::Magazine: return Tr(Text::KindMagazine);
        case BookKind::Flash: return Tr(Text::KindFlash);
        case BookKind::Unknown: break;
    }
    return Tr(Text::KindDamaged);
}

// Compares the leading bytes with known signatures; whatever matches none, an empty head included,
// is taken for MP3.
QString MusicExtension(const QByteArray& head) {
    if (head.startsWith("MThd")) return QStringLiteral(".mid");
    if (head.startsWith("RIFF")) return QStringLiteral(".wav");
    if (head.startsWith(QByteArray::fromHex("3026b2758e66cf11"))) return QStringLiteral(".wma");
    if (head.startsWith("OggS")) return QStringLiteral(".ogg");
    if (head.startsWith("fLaC")) return QStringLiteral(".flac");
    return QStringLiteral(".mp3");
}

BookSummary SummarizeBook(const OmbrevixLibrary& library, const QString& path, bool withCover,
                          const platform::BookCategoryTable& categories) {
    BookSummary summary;
    summary.path = path;
    summary.name = ShownBaseName(path);
    // A negative version means the file is no book: the summary keeps its path and file name, with
    // kind Unknown and readable false.
    if (library.Version(path) < 0) return summary;
    const int material = library.MaterialType(path);
    const QString name = library.BookName(path);
    // The stored title replaces the file name only when there is one.
    if (!name.isEmpty()) summary.name = name;
    summary.author = library.Author(path);
    summary.category = library.Category(path);
    // The -1 of a failed query must not reach the cast, which would turn it into category 255.
    if (summary.category >= 0)
        if (const auto category = platform::ResolveStoredCategory(
                categories, static_cast<std::uint8_t>(summary.category)))
            summary.categoryName = QString::fromStdU16String(platform::CategoryPath(*category));
    // Material type 1 is treated like kMaterialPictures. An unlisted type returns with title,
    // author and category filled in but not readable.
    switch (material) {
        case kMaterialText: summary.kind = BookKind::Text; break;
        case 1:
        case kMaterialPictures: summary.kind = BookKind::Pictures; break;
        case kMaterialSingleFile: summary.kind = BookKind::Flash; break;
        default: return summary;
    }
    summary.readable = true;
    // Without the cover the magazine test below is not reached, so a magazine is then reported as
    // Pictures.
    if (!withCover || summary.kind == BookKind::Flash) return summary;
    // Deleted on return; the cover is decoded into memory before that.
    QTemporaryDir scratch;
    if (!scratch.isValid()) return summary;
    const QString coverPath = scratch.filePath(QStringLiteral("cover"));
    // The cover is read first because its size decides the next test: 440 by 630 with 24 stored
    // pictures makes a magazine, with 25 it stays a picture book.
    if (library.Cover(path, coverPath)) summary.cover = ReadPicture(coverPath);
    // A magazine is a picture book of page halves, with the cover the editor drew.
    if (summary.kind == BookKind::Pictures && summary.cover.size() == kHalfPage &&
        library.ContentLength(path) % 2 == 0)
        summary.kind = BookKind::Magazine;
    return summary;
}

std::unique_ptr<ReaderBook> ReaderBook::Open(const OmbrevixLibrary& library, const QString& path,
                                             QString& error, int fontChoice) {
    // The constructor is private, so std::make_unique cannot call it. Each early return below
    // destroys the half-built book together with its folder.
    std::unique_ptr<ReaderBook> book(new ReaderBook);
    book->path_ = path;
    if (!platform::IsRegularFileAt(path)) {  // by the bytes of its name
        error = Tr(Text::FileMissing).arg(platform::PathDisplayQString(path));
        return nullptr;
    }
    // The cover is requested because only then can a magazine be told from a picture book.
    book->summary_ = SummarizeBook(library, path, true);
    if (book->summary_.kind == BookKind::Unknown) {
        // The version is asked again to tell a file that is no book from a book of unhandled
        // material.
        error = (library.Version(path) < 0 ? Tr(Text::NotABook) : Tr(Text::UnknownKind))
                    .arg(ShownName(path));
        return nullptr;
    }
    // Must exist before the loaders run, as they write their files into it.
    book->scratch_ = std::make_unique<QTemporaryDir>();
    if (!book->scratch_->isValid()) {
        error = Tr(Text::NoScratch);
        return nullptr;
    }
    bool loaded = false;
    switch (book->summary_.kind) {
        case BookKind::Text: loaded = book->LoadText(library, error, fontChoice); break;
        case BookKind::Pictures:
        case BookKind::Magazine: loaded = book->LoadPictures(library, error); break;
        case BookKind::Flash:
            book->moviePath_ =
                book->scratch_->filePath(ShownBaseName(path) + QStringLiteral(".swf"));
            // An empty extracted file counts as damaged, even if the library reported success.
            loaded = library.EmbeddedFile(path, book->moviePath_) &&
                     QFileInfo(book->moviePath_).size() > 0;
            if (!loaded) error = Tr(Text::Damaged).arg(ShownName(path));
            break;
        case BookKind::Unknown: break;
    }
    if (!loaded) return nullptr;
    // Music is optional: a failure leaves musicPath_ empty and the book still opens.
    book->LoadMusic(library);
    // Picture books get their spreads here. Text books already have them from SetFontChoice, and
    // building again gives the same result.
    book->BuildSpreads();
    return book;
}

bool ReaderBook::LoadText(const OmbrevixLibrary& library, QString& error, int fontChoice) {
    const QString fileName = ShownName(path_);
    // Counted in bytes, two to a UTF-16 unit: with a length of 1024 and 500 units read, 12 NULs
    // are appended below to reach 512.
    const int length = library.ContentLength(path_);
    // The order matters: the length is checked before the library is asked to extract that much
    // text.
    if (length <= 0 || length > kMaxTextBytes || !library.TextAttributesOf(path_, attributes_) ||
        !library.Text(path_, scratch_->filePath(QStringLiteral("text")), text_)) {
        error = Tr(Text::Damaged).arg(fileName);
        return false;
    }
    // The device lays out the stored text with its padding, so the page breaks here do too.
    if (text_.size() < length / 2) text_.append(QString(length / 2 - text_.size(), QChar(0)));
    leftToRight_ = attributes_.displayMode != 0;
    const QString left = scratch_->filePath(QStringLiteral("left"));
    const QString right = scratch_->filePath(QStringLiteral("right"));
    // Backgrounds are optional; without them both images stay null.
    if (library.Background(path_, left, right)) {
        backgroundLeft_ = ReadPicture(left);
        backgroundRight_ = ReadPicture(right);
    }
    const QString back = scratch_->filePath(QStringLiteral("back"));
    // Has to come before SetFontChoice, whose BuildSpreads adds a back cover spread only if the
    // image is already there.
    if (library.BackCover(path_, back)) backCover_ = ReadPicture(back);
    SetFontChoice(fontChoice);
    return true;
}

bool ReaderBook::LoadPictures(const OmbrevixLibrary& library, QString& error) {
    leftToRight_ = library.ReadDirection(path_) != 0;
    const int stored = library.ContentLength(path_);
    const QString folder = scratch_->path();
    // The stored count is only what is asked for. The loop below counts files from 0 and stops at
    // the first gap, so files 0, 1 and 3 make two pages.
    if (stored <= 0 || !library.Pictures(path_, folder, 0, stored)) {
        error = Tr(Text::Damaged).arg(ShownName(path_));
        return false;
    }
    // Pages are the pictures the library could write, in their order.
    while (QFile::exists(folder + QStringLiteral("/~TolvoSwap%1.swp").arg(pictureCount_)))
        ++pictureCount_;
    if (pictureCount_ == 0) {
        error = Tr(Text::Damaged).arg(ShownName(path_));
        return false;
    }
    const QString back = scratch_->filePath(QStringLiteral("back"));
    if (library.BackCover(path_, back)) backCover_ = ReadPicture(back);
    return true;
}

QImage ReaderBook::Picture(int index) {
    if (index < 0 || index >= pictureCount_) return QImage();
    auto found = pictures_.find(index);
    if (found != pictures_.end()) return found->second;
    // Unlike ReadPicture this leaves the file in place, so a page dropped from the cache can be
    // loaded again.
    QImage image(scratch_->path() + QStringLiteral("/~TolvoSwap%1.swp").arg(index));
    // Pictures are small; a long book keeps only the pages around the ones shown.
    if (pictures_.size() > 16) pictures_.clear();
    // Stored after the clearing, so the map holds at most 17 images. Images handed out earlier
    // survive it, since QImage shares its pixels by reference count.
    pictures_[index] = image;
    return image;
}

void ReaderBook::LoadMusic(const OmbrevixLibrary& library) {
    if (library.MusicType(path_) == 0) return;
    // Written without an extension first, because the type is known only from the bytes.
    const QString raw = scratch_->filePath(QStringLiteral("music"));
    if (!library.Music(path_, raw)) return;
    QFile file(raw);
    QByteArray head;
    // Enough for the longest signature MusicExtension compares, which is eight bytes.
    if (file.open(QIODevice::ReadOnly)) head = file.read(16);
    file.close();
    musicPath_ = raw + MusicExtension(head);
    // If the rename fails, no file has the announced name, so the book counts as having no music.
    if (!QFile::rename(raw, musicPath_)) musicPath_.clear();
}

void ReaderBook::SetFontChoice(int choice) {
    if (summary_.kind != BookKind::Text) return;
    // A size that is neither the book's own nor one of the device's falls back to the book's.
    if (choice != kBookFontSize && std::find(std::begin(kDeviceFontSizes), std::end(kDeviceFontSizes),
                                             choice) == std::end(kDeviceFontSizes))
        choice = kBookFontSize;
    fontChoice_ = choice;
    const int size = PixelFontSize();
    // Pitches are font size plus spacing: size 24 with character space 2 and line space 10 gives
    // 26 and 34. Layout 0 means columns.
    geometry_ = {size + attributes_.characterSpace, size + attributes_.lineSpace,
                 attributes_.displayMode == 0 ? 0 : 1};
    pageStarts_ = devicePages_ ? DevicePageStarts(text_, geometry_) : ReaderPageStarts(text_, geometry_);
    BuildSpreads();
}

void ReaderBook::SetDevicePages(bool device) {
    // Laying out the whole text again is skipped when nothing changes.
    if (summary_.kind != BookKind::Text || devicePages_ == device) return;
    devicePages_ = device;
    // Setting the same choice again rebuilds page starts and spreads for the new mode.
    SetFontChoice(fontChoice_);
}

QColor ReaderBook::Ink() const {
    const int color = attributes_.textColor;
    if (color < 0) return QColor(0x22, 0x22, 0x22);
    // Red is in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int ReaderBook::PixelFontSize() const {
    if (fontChoice_ != kBookFontSize) return fontChoice_;
    // A book that stores no positive size gets the first device size, so the layout has a usable
    // pitch.
    return attributes_.fontSize > 0 ? attributes_.fontSize : kDeviceFontSizes[0];
}

int ReaderBook::PageOfCharacter(int index) const {
    // Finds the first page starting beyond index and steps back one. With starts 0, 300 and 620,
    // index 300 is on page 1 and index 700 on page 2; a negative index is clamped to page 0.
    auto after = std::upper_bound(pageStarts_.begin(), pageStarts_.end(), index);
    return std::max(0, static_cast<int>(after - pageStarts_.begin()) - 1);
}

std::vector<PlacedCharacter> ReaderBook::PlacePage(int page) const {
    std::vector<PlacedCharacter> placed;
    // Uses the same layout function that produced pageStarts_, so the placed characters agree with
    // the page breaks. A page out of range gives an empty list.
    if (page >= 0 && page < static_cast<int>(pageStarts_.size()))
        (devicePages_ ? LayOutDevicePage : LayOutReaderPage)(
            text_, pageStarts_[static_cast<std::size_t>(page)], geometry_, &placed);
    return placed;
}

int ReaderBook::PageCount() const {
    return summary_.kind == BookKind::Text ? static_cast<int>(pageStarts_.size()) : pictureCount_;
}

void ReaderBook::BuildSpreads() {
    spreads_.clear();
    if (summary_.kind == BookKind::Flash) return;
    // Takes the halves in reading order and swaps them for right-to-left books, so the code below
    // need not care about direction.
    const auto place = [this](HalfPage first, HalfPage second) {
        spreads_.push_back(leftToRight_ ? Spread{first, second} : Spread{second, first});
    };
    const HalfPage::Content pageContent =
        summary_.kind == BookKind::Text ? HalfPage::Content::TextPage : HalfPage::Content::Picture;
    // The cover stands where the first page would, the back cover where the last would.
    place({}, {HalfPage::Content::Cover, -1});
    const int pages = PageCount();
    // Five pages give the pairs 0 and 1, 2 and 3, then 4 with a blank half.
    for (int page = 0; page < pages; page += 2) {
        HalfPage second;
        if (page + 1 < pages) second = {pageContent, page + 1};
        place({pageContent, page}, second);
    }
    if (!backCover_.isNull()) place({HalfPage::Content::BackCover, -1}, {});
}

int ReaderBook::SpreadOfPage(int page) const {
    if (page < 0 || spreads_.empty()) return 0;
    // A page past the end goes to the last one. The 1 added below skips the cover spread, so page
    // 5 is on spread 3.
    page = std::min(page, PageCount() - 1);
    return 1 + page / 2;
}

int ReaderBook::FirstPageOf(int spread) const {
    // Rounding up counts a half-filled last spread: five pages fill spreads 1 to 3, spread 3
    // starts with page 4, and spread 4, the back cover, gives -1.
    if (spread <= 0 || spread > (PageCount() + 1) / 2) return -1;
    return (spread - 1) * 2;
}

}  // namespace reader
