// One open book as the reader holds it: what the container library's exports told about it,
// its text or pictures or movie, its music, laid out on two-page spreads.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <vector>

#include "device_layout.h"
#include "platform/book_categories.h"
#include "ombrevix_library.h"

namespace reader {

enum class BookKind { Text, Pictures, Magazine, Flash, Unknown };

// What the library view shows of a book.
struct BookSummary {
    QString path;
    QString name;
    QString author;
    BookKind kind = BookKind::Unknown;
    QImage cover;  // null when the book has none
    bool readable = false;
    int category = -1;     // the stored category byte; -1 unknown
    QString categoryName;  // "First / Second" from the category table; empty when unknown
};

// The name of a kind of book, in the system's language ("Damaged book" for Unknown).
QString KindName(BookKind kind);

// Reads the summary through the library (the cover only when withCover); the category is named
// from categories when it leads back to one entry.
BookSummary SummarizeBook(const OmbrevixLibrary& library, const QString& path, bool withCover,
                          const platform::BookCategoryTable& categories = {});

// The font size choices of a text book: the book's own size, or one of the device's.
constexpr int kBookFontSize = 0;

// What one half of a spread shows.
struct HalfPage {
    enum class Content { Blank, Cover, BackCover, TextPage, Picture } content = Content::Blank;
    int page = -1;  // text page or picture index
};

struct Spread {
    HalfPage left;
    HalfPage right;
};

class ReaderBook {
public:
    // Opens the book, a text book laid out at fontChoice; null with error set when it is no
    // book the reader can show.
    static std::unique_ptr<ReaderBook> Open(const OmbrevixLibrary& library, const QString& path,
                                            QString& error, int fontChoice = kBookFontSize);

    const QString& Path() const { return path_; }
    const BookSummary& Summary() const { return summary_; }
    BookKind Kind() const { return summary_.kind; }
    // Left-to-right reading: the first of two pages on the left half.
    bool LeftToRight() const { return leftToRight_; }

    // --- Text books ---
    const QString& Text() const { return text_; }
    const OmbrevixLibrary::TextAttributes& Attributes() const { return attributes_; }
    // The font size in use: kBookFontSize or 24, 26, 38.
    int FontChoice() const { return fontChoice_; }
    void SetFontChoice(int choice);
    // Device pages: the exact layout of the reading device (its page breaks, where its page
    // index puts them). Otherwise the reader's own layout, which breaks lines by the rules of
    // Chinese typesetting (reader_layout.h) on the same pages.
    bool DevicePages() const { return devicePages_; }
    void SetDevicePages(bool device);
    // The colour text is drawn in: the book's own, else the reader's ink.
    QColor Ink() const;
    int PixelFontSize() const;
    const DeviceGeometry& Geometry() const { return geometry_; }
    const std::vector<int>& PageStarts() const { return pageStarts_; }
    // The text page holding the character index.
    int PageOfCharacter(int index) const;
    // The characters of one page as placed, computed on demand.
    std::vector<PlacedCharacter> PlacePage(int page) const;
    const QImage& BackgroundLeft() const { return backgroundLeft_; }
    const QImage& BackgroundRight() const { return backgroundRight_; }

    // --- Picture books and magazines ---
    int PictureCount() const { return pictureCount_; }
    // The picture of one page (loaded once, then kept).
    QImage Picture(int index);

    // --- Flash books ---
    const QString& MoviePath() const { return moviePath_; }

    const QImage& Cover() const { return summary_.cover; }
    const QImage& BackCover() const { return backCover_; }
    // The music file written out of the book; empty without music.
    const QString& MusicPath() const { return musicPath_; }

    // Pages (text pages or pictures) and the spreads that show them: the cover spread first,
    // then the pages two by two, then the back cover when there is one.
    int PageCount() const;
    const std::vector<Spread>& Spreads() const { return spreads_; }
    // The spread showing page (-1: the cover spread).
    int SpreadOfPage(int page) const;
    // The first page a spread shows, -1 for the covers.
    int FirstPageOf(int spread) const;

private:
    ReaderBook() = default;
    bool LoadText(const OmbrevixLibrary& library, QString& error, int fontChoice);
    bool LoadPictures(const OmbrevixLibrary& library, QString& error);
    void LoadMusic(const OmbrevixLibrary& library);
    void BuildSpreads();

    QString path_;
    BookSummary summary_;
    bool leftToRight_ = true;
    std::unique_ptr<QTemporaryDir> scratch_;

    QString text_;  // padded with NULs to the stored length, as the device lays it out
    OmbrevixLibrary::TextAttributes attributes_;
    int fontChoice_ = kBookFontSize;
    bool devicePages_ = false;
    DeviceGeometry geometry_;
    std::vector<int> pageStarts_;
    QImage backgroundLeft_, backgroundRight_;

    int pictureCount_ = 0;
    std::map<int, QImage> pictures_;

    QString moviePath_;
    QImage backCover_;
    QString musicPath_;
    std::vector<Spread> spreads_;
};

// The file name extension of music bytes (".mp3", ".wma", ".mid", ".wav"), from their start.
QString MusicExtension(const QByteArray& head);

}  // namespace reader
