/*
 * Turns a book into an XML document and back, and puts the bytes on disk. Writing numbers the
 * distinct file paths first, emits them as a table and then refers to files by number; reading
 * rebuilds that table, so it has to come before the elements that use an id. Bad input is reported
 * by throwing ReadError from any depth, which ReadDocumentBytes turns into a message. The caller's
 * book is replaced only after the whole input has been accepted, and a file on disk only after its
 * successor is complete.
 */
#include "document_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <limits>
#include <map>

#include "flash_archive.h"
#include "image_archive.h"
#include "platform/escaped_text.h"
#include "text_box_archive.h"

namespace editor {
namespace {

// Texts are kept with the escapes of platform/escaped_text.h, whose "\s" is the soft break.
static_assert(CTextArchive::kSoftBreak == u'\xFFFF');

constexpr auto kRoot = "qbkdocument";
// Bounds a damaged file cannot push the reader past.
constexpr int kMaxPages = 100000;
// Also the upper limit for a page's front count while its objects are still unread.
constexpr int kMaxObjectsPerPage = 100000;
constexpr int kMaxFrames = 1000000;
// 512 shifted left by 20 bits is 536,870,912 bytes, or 512 MiB. ReadDocumentFile compares the
// file's size with it before loading anything.
constexpr qint64 kMaxFileBytes = 512LL << 20;

// Pads to eight digits, so 255 becomes 000000ff.
QString Hex(std::uint32_t value) { return QString::number(value, 16).rightJustified(8, u'0'); }

// ---------------------------------------------------------------------------------------------
// Writing

// Hands out the ids of the <files> table, one per distinct path, in order of first use.
class FileTable {
public:
    // Id 0 stands for no file, so real ids start at 1: a new path's id is the table's size after
    // the append. The paths A, B, A answer 1, 2, 1.
    int Id(const QString& path) {
        if (path.isEmpty()) return 0;
        auto found = ids_.find(path);
        if (found != ids_.end()) return found->second;
        paths_.push_back(path);
        const int id = static_cast<int>(paths_.size());
        ids_.emplace(path, id);
        return id;
    }
    const std::vector<QString>& Paths() const { return paths_; }

private:
    // Both members describe the same table: ids_ finds the id of a path, and the path of id n is
    // paths_[n - 1].
    std::map<QString, int> ids_;
    std::vector<QString> paths_;
};

// Puts attributes on the element started last, so each element's attributes must be written before
// its content or the next element.
class Writer {
public:
    explicit Writer(QXmlStreamWriter& xml) : xml_(xml) {}

    void Text(const char* name, const QString& value) {
        // The escapes are needed because a text may hold U+FFFF, the soft break, which XML 1.0
        // does not allow as a character.
        xml_.writeAttribute(QLatin1String(name), platform::EscapeXmlText(value));
    }
    void Int(const char* name, qint64 value) {
        xml_.writeAttribute(QLatin1String(name), QString::number(value));
    }
    void Color(const char* name, std::uint32_t value) {
        xml_.writeAttribute(QLatin1String(name), Hex(value));
    }
    // An empty path writes no attribute, and Attributes::File reads the missing attribute back as
    // an empty path.
    void File(const char* name, const QString& path) {
        if (const int id = files_.Id(path)) Int(name, id);
    }
    void Link(const LinkFields& link) {
        Int("link", link.linkKind);
        if (!link.linkUrl.isEmpty()) Text("url", link.linkUrl);
        Int("linkpage", link.linkPage);
    }

    void Picture(const CImageArchive& p) {
        // The element stays open for attributes until something else is written, so every field
        // below has to be an attribute.
        xml_.writeEmptyElement(QStringLiteral("picture"));
        Int("x", p.x);
        Int("y", p.y);
        Int("width", p.width);
        Int("height", p.height);
        Int("rotation", p.rotation);
        Link(p.link);
        File("file", p.picturePath);
        Int("naturalwidth", p.naturalWidth);
        Int("naturalheight", p.naturalHeight);
        Int("recolor", p.recolor ? 1 : 0);
        Color("frameold", p.colorMap[0].first);
        Color("framenew", p.colorMap[0].second);
        Color("backold", p.colorMap[1].first);
        Color("backnew", p.colorMap[1].second);
        // The current frame and tick count are not tested: without one of these three conditions
        // the attributes are left out, and all of them read back as 0 or empty.
        if (p.animated != 0 || p.frameCount != 0 || !p.frameEnds.empty()) {
            Int("animated", p.animated);
            Int("frames", p.frameCount);
            Int("frame", p.currentFrame);
            Int("ticks", p.tickCount);
            QStringList ends;
            // Ends of 5, 9 and 14 become "5 9 14", which ReadPictureAttributes splits at the
            // spaces again.
            for (const std::int32_t end : p.frameEnds) ends << QString::number(end);
            xml_.writeAttribute(QStringLiteral("frameends"), ends.join(u' '));
        }
    }

    void TextBlock(const CTextArchive& t) {
        xml_.writeStartElement(QStringLiteral("text"));
        Text("face", t.fontFace);
        Int("size", t.fontSize);
        Int("style", t.fontStyle);
        Int("color", t.fontColor);
        Int("x", t.x);
        Int("y", t.y);
        Int("width", t.width);
        Int("height", t.height);
        Int("align", t.alignment);
        Link(t.link);
        Int("linespace", t.lineSpace);
        Int("direction", t.direction);
        Int("dc", t.dcMode ? 1 : 0);
        // The text is element content, not an attribute, so it has to follow the last attribute:
        // the first character written closes the start tag.
        xml_.writeCharacters(platform::EscapeXmlText(t.text));
        xml_.writeEndElement();
    }

    // Picks the element by the object's dynamic type. The bookMovie flag has an effect only on a
    // Flash movie; it marks the movie in place, so neither a page nor an object index is stored
    // and the reader derives both from the position.
    void Object(const CQBKObject& object, bool bookMovie) {
        if (const auto* box = dynamic_cast<const CTextBoxArchive*>(&object)) {
            xml_.writeStartElement(QStringLiteral("textbox"));
            Int("textwidth", box->textWidthPct);
            Int("textheight", box->textHeightPct);
            Int("textleft", box->textLeftPct);
            Int("texttop", box->textTopPct);
            Int("framecolor", box->frameColor);
            Int("backcolor", box->backColor);
            Picture(box->picture);
            TextBlock(box->textPart);
            xml_.writeEndElement();
        } else if (const auto* picture = dynamic_cast<const CImageArchive*>(&object)) {
            Picture(*picture);
        } else if (const auto* text = dynamic_cast<const CTextArchive*>(&object)) {
            TextBlock(*text);
        } else if (const auto* movie = dynamic_cast<const CFlashArchive*>(&object)) {
            xml_.writeEmptyElement(QStringLiteral("flash"));
            Int("x", movie->x);
            Int("y", movie->y);
            Int("width", movie->width);
            Int("height", movie->height);
            File("file", movie->moviePath);
            if (bookMovie) Int("bookmovie", 1);
        }
        // Kinds that are never created have nothing to keep.
    }

    FileTable& Files() { return files_; }

private:
    QXmlStreamWriter& xml_;
    FileTable files_;
};

// ---------------------------------------------------------------------------------------------
// Reading

class ReadError {
public:
    // Thrown by value and caught by reference in ReadDocumentBytes, where the text becomes the
    // caller's error message.
    explicit ReadError(QString text) : text_(std::move(text)) {}
    const QString& Text() const { return text_; }

private:
    QString text_;
};

// The attributes of one element, read with their ranges checked; a bad value throws.
class Attributes {
public:
    // The file table is held by pointer, not copied, so it must outlive this object; Reader passes
    // its own member.
    Attributes(const QXmlStreamReader& xml, const std::vector<QString>* files)
        : attributes_(xml.attributes()), element_(xml.name().toString()), files_(files) {}

    template <typename T>
    T Int(const char* name, T fallback, qint64 min = std::numeric_limits<T>::min(),
          qint64 max = std::numeric_limits<T>::max()) const {
        const QStringView value = attributes_.value(QLatin1String(name));
        // The fallback skips the range check. ReadFiles relies on this: a missing id gives 0,
        // which never equals the next number expected there.
        if (value.isNull()) return fallback;
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        // The number is parsed in 64 bits and checked before it is narrowed, so 70000 for a 16-bit
        // field throws instead of wrapping to 4464.
        if (!ok || number < min || number > max) throw Bad(name);
        return static_cast<T>(number);
    }
    std::uint32_t Color(const char* name, std::uint32_t fallback) const {
        const QStringView value = attributes_.value(QLatin1String(name));
        if (value.isNull()) return fallback;
        bool ok = false;
        // Base 16 matches Hex. A value of more than 32 bits makes the conversion fail, so it
        // throws as well.
        const uint number = value.toUInt(&ok, 16);
        if (!ok) throw Bad(name);
        return number;
    }
    QString Text(const char* name) const {
        QString out;
        if (!platform::UnescapeXmlText(attributes_.value(QLatin1String(name)).toString(), &out))
            throw Bad(name);
        return out;
    }
    // The path of the file the attribute names by id; empty without the attribute.
    QString File(const char* name) const {
        // The upper limit is the number of files read so far, which keeps the index below inside
        // the table: with 3 files, id 3 reads entry 2 and id 4 throws.
        const int id = Int<int>(name, 0, 0, static_cast<qint64>(files_->size()));
        return id == 0 ? QString() : (*files_)[static_cast<std::size_t>(id - 1)];
    }
    bool Has(const char* name) const { return attributes_.hasAttribute(QLatin1String(name)); }
    // For values with a format of their own, such as the list of frame ends; the caller has to
    // parse and check them.
    QStringView Raw(const char* name) const { return attributes_.value(QLatin1String(name)); }

    // Only builds the error; the throw stays with the caller, which may add a check of its own, as
    // ReadFiles does for the order of ids.
    ReadError Bad(const char* name) const {
        return ReadError(QStringLiteral("the value of \"%1\" of <%2> is not valid")
                             .arg(QLatin1String(name), element_));
    }

private:
    QXmlStreamAttributes attributes_;
    QString element_;
    const std::vector<QString>* files_;
};

// Descends through the elements with one method per kind. Each of these starts with the XML reader
// on its element's start tag and must leave it on the matching end tag, because the caller's loop
// goes on to the next sibling from there.
class Reader {
public:
    Reader(QXmlStreamReader& xml, QString baseFolder)
        : xml_(xml), base_(std::move(baseFolder)) {}

    // Appends pages and text files to the document, so it expects one without any;
    // ReadDocumentBytes passes a fresh one.
    void Read(BookDocument& document, DocumentFileExtras& extras) {
        // Empty input and input that breaks before the first element also end here, since no start
        // element is found.
        if (!xml_.readNextStartElement() || xml_.name() != QLatin1String(kRoot))
            throw ReadError(QStringLiteral("it is not a book document"));
        const Attributes root(xml_, &files_);
        // A missing version reads as 0 and is refused by the next check.
        const int version = root.Int<int>("version", 0, 0, std::numeric_limits<int>::max());
        if (version < 1) throw ReadError(QStringLiteral("it carries no version"));
        if (version > kDocumentFileVersion)
            throw ReadError(QStringLiteral("it was written by a later version (%1; this one "
                                           "reads up to %2)")
                                .arg(version)
                                .arg(kDocumentFileVersion));
        extras.bookType = root.Int<std::int16_t>("booktype", 2);
        extras.libraryPath = root.Text("library");
        // The page count is not known yet, so this limit is only a coarse one; the real comparison
        // follows once the pages are read.
        const int current = root.Int<int>("current", -1, -1, kMaxPages);

        // The files come first: everything after names them by id.
        bool sawSettings = false;
        // Page index and object index of each movie flagged as the book movie. They are collected
        // during the reading so that a second one can be refused at the end.
        std::vector<std::pair<int, int>> bookMovies;
        while (xml_.readNextStartElement()) {
            const QStringView name = xml_.name();
            if (name == QLatin1String("files")) {
                ReadFiles();
            } else if (name == QLatin1String("settings")) {
                ReadSettings(document);
                sawSettings = true;
            } else if (name == QLatin1String("textfiles")) {
                while (xml_.readNextStartElement()) {
                    if (xml_.name() != QLatin1String("textfile")) throw Unexpected();
                    const QString path = Attributes(xml_, &files_).File("file");
                    if (path.isEmpty()) throw ReadError(QStringLiteral("a text file has no file"));
                    document.textFiles.append(path);
                    // Moves to the end tag of this element. Without it the next
                    // readNextStartElement would meet that end tag, answer false and end the loop
                    // after one entry.
                    xml_.skipCurrentElement();
                }
            } else if (name == QLatin1String("pages")) {
                while (xml_.readNextStartElement()) {
                    if (xml_.name() != QLatin1String("page")) throw Unexpected();
                    if (document.PageCount() >= kMaxPages)
                        throw ReadError(QStringLiteral("it holds too many pages"));
                    // The count is taken before the page is added, so it equals the index the page
                    // will have.
                    document.pages.push_back(ReadPage(document.PageCount(), bookMovies));
                }
            } else {
                // Parts a later minor change may add are passed over.
                xml_.skipCurrentElement();
            }
        }
        // readNextStartElement answers false for malformed XML as well as for the end of an
        // element, so the loops stop in both cases. This check tells a damaged document from a
        // finished one.
        if (xml_.hasError()) throw XmlError();
        if (!sawSettings) throw ReadError(QStringLiteral("its settings are missing"));
        // With 3 pages the values -1 to 2 pass; -1 passes for a book without pages too.
        if (current >= document.PageCount())
            throw ReadError(QStringLiteral("its current page is not in the book"));
        document.currentIndex = current;
        if (bookMovies.size() > 1)
            throw ReadError(QStringLiteral("it names more than one book movie"));
        if (!bookMovies.empty()) {
            extras.bookMoviePage = bookMovies.front().first;
            extras.bookMovieObject = bookMovies.front().second;
        }
    }

private:
    ReadError Unexpected() const {
        return ReadError(QStringLiteral("<%1> is not expected here (line %2)")
                             .arg(xml_.name().toString())
                             .arg(xml_.lineNumber()));
    }
    ReadError XmlError() const {
        return ReadError(QStringLiteral("%1 (line %2)")
                             .arg(xml_.errorString())
                             .arg(xml_.lineNumber()));
    }

    // Relative paths count from the document's folder: with the base /a/b, ../c.png becomes
    // /a/c.png. Absolute paths stay as they are, and so do all paths when there is no base.
    QString Resolve(const QString& path) const {
        if (path.isEmpty() || QDir::isAbsolutePath(path) || base_.isEmpty()) return path;
        return QDir::cleanPath(QDir(base_).filePath(path));
    }

    void ReadFiles() {
        while (xml_.readNextStartElement()) {
            if (xml_.name() != QLatin1String("file")) throw Unexpected();
            const Attributes file(xml_, &files_);
            const int id = file.Int<int>("id", 0, 1, std::numeric_limits<int>::max());
            // Ids run 1, 2, 3 ... in order, so a reference is an index.
            if (id != static_cast<int>(files_.size()) + 1) throw file.Bad("id");
            const QString path = file.Text("path");
            if (path.isEmpty()) throw file.Bad("path");
            // Resolving once here means that each later lookup by id yields the final path.
            files_.push_back(Resolve(path));
            xml_.skipCurrentElement();
        }
    }

    // An absent number keeps the value d already has, which is the default of a new book, whereas
    // an absent file attribute clears the path.
    void ReadSettings(BookDocument& d) {
        const Attributes s(xml_, &files_);
        // A text that is too long is cut, not refused: an author of 45 units keeps the first 39.
        d.author = s.Text("author").left(BookDocument::kMaxAuthorLength);
        d.bookName = s.Text("bookname").left(BookDocument::kMaxBookNameLength);
        d.bookCategory = s.Int<std::int16_t>("category", d.bookCategory);
        d.readingDirection = s.Int<std::int16_t>("direction", d.readingDirection);
        d.musicType = s.Int<std::int16_t>("musictype", d.musicType);
        // Text has no fallback, so without the test a missing attribute would overwrite the
        // default family.
        if (s.Has("fontfamily")) d.textFontFamily = s.Text("fontfamily");
        d.textFontSize = s.Int<std::int16_t>("fontsize", d.textFontSize);
        d.textFontColor = s.Int<std::int32_t>("fontcolor", d.textFontColor);
        d.textFontStyle = s.Int<std::int16_t>("fontstyle", d.textFontStyle);
        d.textFormat = s.Int<std::int16_t>("format", d.textFormat);
        d.textLineSpace = s.Int<std::int16_t>("linespace", d.textLineSpace);
        d.wordSpace = s.Int<std::int16_t>("wordspace", d.wordSpace);
        d.backgroundImage = s.File("background");
        d.backgroundAudio = s.File("music");
        d.cover = s.File("cover");
        d.backCover = s.File("backcover");
        // The margins have a range of their own, 0 to 100; the numbers above only have to fit
        // their type.
        d.leftMargin = s.Int<std::int32_t>("left", d.leftMargin, 0, 100);
        d.rightMargin = s.Int<std::int32_t>("right", d.rightMargin, 0, 100);
        d.topMargin = s.Int<std::int32_t>("top", d.topMargin, 0, 100);
        d.bottomMargin = s.Int<std::int32_t>("bottom", d.bottomMargin, 0, 100);
        xml_.skipCurrentElement();
    }

    // Reads one page with its objects in drawing order. The page is not in the book yet, so its
    // index is passed in for the movie list and the error text.
    std::unique_ptr<BookPage> ReadPage(int pageIndex, std::vector<std::pair<int, int>>& movies) {
        const Attributes a(xml_, &files_);
        auto page = std::make_unique<BookPage>(
            a.Int<std::int16_t>("kind", kPageContent, kPageFrontCover, kPageContent));
        page->fillState = a.Int<std::int16_t>("fill", 0);
        // Kept aside until the objects are read, since only then can it be compared with their
        // number.
        const int front = a.Int<int>("front", 0, 0, kMaxObjectsPerPage);
        while (xml_.readNextStartElement()) {
            if (static_cast<int>(page->objects.size()) >= kMaxObjectsPerPage)
                throw ReadError(QStringLiteral("a page holds too many objects"));
            const QStringView name = xml_.name();
            if (name == QLatin1String("picture")) {
                auto picture = std::make_unique<CImageArchive>();
                ReadPicture(*picture);
                page->objects.push_back(std::move(picture));
            } else if (name == QLatin1String("text")) {
                auto text = std::make_unique<CTextArchive>();
                ReadText(*text);
                page->objects.push_back(std::move(text));
            } else if (name == QLatin1String("textbox")) {
                page->objects.push_back(ReadTextBox());
            } else if (name == QLatin1String("flash")) {
                const Attributes f(xml_, &files_);
                auto movie = std::make_unique<CFlashArchive>();
                movie->x = f.Int<std::int16_t>("x", 0);
                movie->y = f.Int<std::int16_t>("y", 0);
                movie->width = f.Int<std::int16_t>("width", 0);
                movie->height = f.Int<std::int16_t>("height", 0);
                movie->moviePath = f.File("file");
                // The movie is recorded before it is added, so the list's size is the index it is
                // about to get.
                if (f.Int<int>("bookmovie", 0, 0, 1) == 1)
                    movies.emplace_back(pageIndex, static_cast<int>(page->objects.size()));
                page->objects.push_back(std::move(movie));
                xml_.skipCurrentElement();
            } else {
                // Unlike at the top level, an unknown element is refused here: leaving out an
                // object would shift the positions that the front count and the book movie's index
                // depend on.
                throw Unexpected();
            }
        }
        // BookPage uses the front count as an insert position and as the end of a rotation, so it
        // must not exceed the list: with 2 objects, a count of 3 would point past the end.
        if (front > static_cast<int>(page->objects.size()))
            throw ReadError(QStringLiteral("page %1 counts more objects in front than it holds")
                                .arg(pageIndex));
        page->frontCount = front;
        return page;
    }

    void ReadPictureAttributes(const Attributes& a, CImageArchive& p) {
        p.x = a.Int<std::int16_t>("x", 0);
        p.y = a.Int<std::int16_t>("y", 0);
        p.width = a.Int<std::int16_t>("width", 0);
        p.height = a.Int<std::int16_t>("height", 0);
        p.rotation = a.Int<std::int16_t>("rotation", 0);
        ReadLink(a, p.link);
        p.picturePath = a.File("file");
        p.naturalWidth = a.Int<std::int16_t>("naturalwidth", 0);
        p.naturalHeight = a.Int<std::int16_t>("naturalheight", 0);
        p.recolor = a.Int<int>("recolor", 0, 0, 1) == 1;
        // Entry 0 holds the frame pair and entry 1 the back pair, old colour first, as
        // Writer::Picture writes them. A missing attribute keeps the colour a new picture starts
        // with.
        p.colorMap[0] = {a.Color("frameold", p.colorMap[0].first),
                         a.Color("framenew", p.colorMap[0].second)};
        p.colorMap[1] = {a.Color("backold", p.colorMap[1].first),
                         a.Color("backnew", p.colorMap[1].second)};
        p.animated = a.Int<std::int16_t>("animated", 0, 0, 1);
        p.frameCount = a.Int<std::int32_t>("frames", 0, 0, kMaxFrames);
        p.currentFrame = a.Int<std::int32_t>("frame", 0, 0, kMaxFrames);
        p.tickCount = a.Int<std::int32_t>("ticks", 0);
        const QStringView ends = a.Raw("frameends");
        // Skipping empty parts lets repeated spaces pass and makes a missing attribute yield no
        // entries.
        for (const QStringView end : ends.split(u' ', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int value = end.toInt(&ok);
            // The size is tested before the append, so the list never grows past kMaxFrames.
            if (!ok || static_cast<int>(p.frameEnds.size()) >= kMaxFrames)
                throw a.Bad("frameends");
            p.frameEnds.push_back(value);
        }
        p.UpdateGeometry();
    }

    void ReadPicture(CImageArchive& p) {
        // The attributes belong to the current start tag, so they must be taken before the reader
        // moves on.
        ReadPictureAttributes(Attributes(xml_, &files_), p);
        xml_.skipCurrentElement();
    }

    void ReadLink(const Attributes& a, LinkFields& link) {
        link.linkKind = a.Int<std::int16_t>("link", kLinkNone, kLinkNone, kLinkExternal);
        link.linkUrl = a.Text("url");
        link.linkPage = a.Int<std::int16_t>("linkpage", 0);
    }

    void ReadText(CTextArchive& t) {
        const Attributes a(xml_, &files_);
        if (a.Has("face")) t.SetFontFace(a.Text("face"));
        t.fontSize = a.Int<std::int16_t>("size", t.fontSize);
        t.fontStyle = a.Int<std::int16_t>("style", t.fontStyle);
        t.fontColor = a.Int<std::int32_t>("color", t.fontColor);
        t.x = a.Int<std::int16_t>("x", t.x);
        t.y = a.Int<std::int16_t>("y", t.y);
        t.width = a.Int<std::int16_t>("width", t.width);
        t.height = a.Int<std::int16_t>("height", t.height);
        // Limited to the range from near to far, while size and style only have to fit 16 bits.
        t.alignment = a.Int<std::uint8_t>("align", kAlignNear, kAlignNear, kAlignFar);
        ReadLink(a, t.link);
        t.lineSpace = a.Int<std::int16_t>("linespace", t.lineSpace);
        t.direction = a.Int<std::int16_t>("direction", t.direction);
        t.dcMode = a.Int<int>("dc", t.dcMode ? 1 : 0, 0, 1) == 1;
        // Reads up to the element's end tag, so no skipCurrentElement follows. A child element
        // inside the text sets the reader's error, which the next line turns into a ReadError.
        const QString content = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (xml_.hasError()) throw XmlError();
        // Undoes the escapes of Writer::TextBlock, so "\s" becomes the soft break U+FFFF again.
        if (!platform::UnescapeXmlText(content, &t.text))
            throw ReadError(QStringLiteral("a text holds an unknown escape (line %1)")
                                .arg(xml_.lineNumber()));
    }

    std::unique_ptr<CTextBoxArchive> ReadTextBox() {
        const Attributes a(xml_, &files_);
        auto box = std::make_unique<CTextBoxArchive>();
        box->textWidthPct = a.Int<std::int32_t>("textwidth", 0);
        box->textHeightPct = a.Int<std::int32_t>("textheight", 0);
        box->textLeftPct = a.Int<std::int32_t>("textleft", 0);
        box->textTopPct = a.Int<std::int32_t>("texttop", 0);
        box->frameColor = a.Int<std::int32_t>("framecolor", box->frameColor);
        box->backColor = a.Int<std::int32_t>("backcolor", box->backColor);
        // Each part must occur exactly once, in either order: a second picture or text falls
        // through to the error, and a missing one is caught after the loop.
        bool picture = false, text = false;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("picture") && !picture) {
                ReadPicture(box->picture);
                picture = true;
            } else if (xml_.name() == QLatin1String("text") && !text) {
                ReadText(box->textPart);
                text = true;
            } else {
                throw Unexpected();
            }
        }
        if (!picture || !text)
            throw ReadError(QStringLiteral("a text box lacks its picture or its text"));
        return box;
    }

    QXmlStreamReader& xml_;
    QString base_;
    // Filled by ReadFiles; the file with id n is at n - 1.
    std::vector<QString> files_;
};

}  // namespace

// Builds the whole document in memory in a fixed order: file table, settings, text files, pages.
QByteArray WriteDocumentBytes(const BookDocument& d, const DocumentFileExtras& extras) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // The indentation goes between elements, where readNextStartElement passes over it, and not
    // into the content of a text.
    xml.setAutoFormatting(true);
    Writer w(xml);
    // The file table is filled first, in the order the parts below name the files.
    FileTable& files = w.Files();
    // These loops must cover every path that is written through File later. A path first met there
    // would get an id after the table had been written, and the reader would refuse that id. Empty
    // paths take no entry.
    for (const QString& path : {d.backgroundImage, d.backgroundAudio, d.cover, d.backCover})
        files.Id(path);
    for (const QString& path : d.textFiles) files.Id(path);
    for (const auto& page : d.pages) {
        for (const auto& object : page->objects) {
            // A text box holds its picture as a part, not as an object of the page, so its file
            // has to be fetched through the box. Text blocks name no file.
            if (const auto* box = dynamic_cast<const CTextBoxArchive*>(object.get()))
                files.Id(box->picture.picturePath);
            else if (const auto* picture = dynamic_cast<const CImageArchive*>(object.get()))
                files.Id(picture->picturePath);
            else if (const auto* movie = dynamic_cast<const CFlashArchive*>(object.get()))
                files.Id(movie->moviePath);
        }
    }

    xml.writeStartDocument();
    xml.writeStartElement(QLatin1String(kRoot));
    // The root's attributes have to be written before its first child element closes the start
    // tag.
    w.Int("version", kDocumentFileVersion);
    w.Int("booktype", extras.bookType);
    w.Text("library", extras.libraryPath);
    w.Int("current", d.currentIndex);

    xml.writeStartElement(QStringLiteral("files"));
    for (std::size_t i = 0; i < files.Paths().size(); ++i) {
        xml.writeEmptyElement(QStringLiteral("file"));
        // Entry 0 gets id 1, matching FileTable::Id and the unbroken count ReadFiles insists on.
        w.Int("id", static_cast<qint64>(i + 1));
        w.Text("path", files.Paths()[i]);
    }
    xml.writeEndElement();

    xml.writeEmptyElement(QStringLiteral("settings"));
    w.Text("author", d.author);
    w.Text("bookname", d.bookName);
    w.Int("category", d.bookCategory);
    w.Int("direction", d.readingDirection);
    w.Int("musictype", d.musicType);
    w.Text("fontfamily", d.textFontFamily);
    w.Int("fontsize", d.textFontSize);
    w.Int("fontcolor", d.textFontColor);
    w.Int("fontstyle", d.textFontStyle);
    w.Int("format", d.textFormat);
    w.Int("linespace", d.textLineSpace);
    w.Int("wordspace", d.wordSpace);
    w.File("background", d.backgroundImage);
    w.File("music", d.backgroundAudio);
    w.File("cover", d.cover);
    w.File("backcover", d.backCover);
    w.Int("left", d.leftMargin);
    w.Int("right", d.rightMargin);
    w.Int("top", d.topMargin);
    w.Int("bottom", d.bottomMargin);

    xml.writeStartElement(QStringLiteral("textfiles"));
    for (const QString& path : d.textFiles) {
        xml.writeEmptyElement(QStringLiteral("textfile"));
        w.File("file", path);
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("pages"));
    for (int i = 0; i < d.PageCount(); ++i) {
        const BookPage& page = *d.pages[static_cast<std::size_t>(i)];
        xml.writeStartElement(QStringLiteral("page"));
        w.Int("kind", page.pageKind);
        w.Int("fill", page.fillState);
        w.Int("front", page.frontCount);
        // A negative bookMoviePage matches no page, so no movie is flagged.
        for (std::size_t k = 0; k < page.objects.size(); ++k)
            w.Object(*page.objects[k], i == extras.bookMoviePage &&
                                           static_cast<int>(k) == extras.bookMovieObject);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

namespace {

// Writes bytes to a new file beside path and renames it over path only when every byte is on
// disk; a link at path is written through to the file it names, whose permissions the new file
// keeps. (QSaveFile is not used: it commits a file a failed write left short.)
bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* error) {
    // Answers false, so that a failing step can report and leave in one return; error may be null.
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) target = info.symLinkTarget();
    const QFileInfo targetInfo(target);
    // The temporary lies in the target's own folder because rename cannot cross file systems. For
    // /a/book the pattern is /a/.book.XXXXXX, and mkstemp overwrites the six X in this array with
    // the name it chose.
    QByteArray pattern = QFile::encodeName(targetInfo.absolutePath() + QStringLiteral("/.") +
                                           targetInfo.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    const QString temporary = QFile::decodeName(pattern);
    // The message is built by the caller before this runs, so errno is read before close and
    // remove can change it.
    const auto discard = [&](const QString& why) {
        ::close(fd);
        QFile::remove(temporary);
        return fail(why);
    };
    struct stat old {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) {
        // Keeps the permission bits along with set-user-ID, set-group-ID and sticky, but not the
        // file type bits.
        mode = old.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set to 0 and put back at once. A mask of
        // 022 gives a new file the mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // mkstemp creates the file with access for its owner only, so the mode has to be set
    // explicitly.
    if (::fchmod(fd, mode) != 0) return discard(QString::fromLocal8Bit(std::strerror(errno)));
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // write may take fewer bytes than asked for, so the loop goes on from where the last call
    // stopped.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        // A signal arrived before anything was written; the same bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        // A result of 0 sets no errno, so it is reported as a full disk instead of looping
        // forever.
        if (written <= 0) return discard(QString::fromLocal8Bit(std::strerror(written < 0 ? errno : ENOSPC)));
        data += written;
        left -= written;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    if (::fsync(fd) != 0) return discard(QString::fromLocal8Bit(std::strerror(errno)));
    // close can still report a failed write. The descriptor must not be closed a second time, so
    // this path removes the file itself instead of calling discard, and saves errno before the
    // removal can change it.
    if (::close(fd) != 0) {
        const int code = errno;
        QFile::remove(temporary);
        return fail(QString::fromLocal8Bit(std::strerror(code)));
    }
    // rename swaps the name in one step, so a reader of the target finds either the old file or
    // the whole new one. If it fails, the old file is still in place.
    if (::rename(pattern.constData(), QFile::encodeName(target).constData()) != 0) {
        const int code = errno;
        QFile::remove(temporary);
        return fail(QString::fromLocal8Bit(std::strerror(code)));
    }
    return true;
}

}  // namespace

bool WriteDocumentFile(const QString& path, const BookDocument& document,
                       const DocumentFileExtras& extras, QString* error) {
    return ReplaceFile(path, WriteDocumentBytes(document, extras), error);
}

bool ReadDocumentBytes(const QByteArray& bytes, const QString& baseFolder, BookDocument& document,
                       DocumentFileExtras& extras, QString* error) {
    try {
        QXmlStreamReader xml(bytes);
        // The reading goes into fresh objects that are moved out at the end, so after a failure
        // the caller's document and extras are unchanged.
        BookDocument read;
        DocumentFileExtras readExtras;
        Reader(xml, baseFolder).Read(read, readExtras);
        const auto movieAt = [&]() -> bool {
            // A negative page means that the book names no movie, which is valid.
            if (readExtras.bookMoviePage < 0) return true;
            const BookPage* page = read.PageAt(readExtras.bookMoviePage);
            // The object index needs no bounds check of its own, because ReadPage took it from
            // this same page's list.
            return page != nullptr &&
                   dynamic_cast<const CFlashArchive*>(
                       page->objects[static_cast<std::size_t>(readExtras.bookMovieObject)].get()) !=
                       nullptr;
        };
        if (!movieAt()) throw ReadError(QStringLiteral("its book movie is not a movie"));
        document = std::move(read);
        extras = std::move(readExtras);
        return true;
    } catch (const ReadError& failure) {
        // After either handler control reaches the final return false. Exceptions of other types
        // pass on to the caller.
        if (error) *error = failure.Text();
    } catch (const std::bad_alloc&) {
        if (error) *error = QStringLiteral("there is not enough memory to read it");
    }
    return false;
}

bool ReadDocumentFile(const QString& path, BookDocument& document, DocumentFileExtras& extras,
                      QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kMaxFileBytes) {
        if (error) *error = QStringLiteral("it is too large for a book document");
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own; a read that broke off shows only as fewer bytes
    // than the file's size.
    if (bytes.size() != file.size()) {
        if (error) *error = file.errorString();
        return false;
    }
    // The document's own folder becomes the base for relative paths in its file table, so a book
    // moved together with its files still finds them.
    return ReadDocumentBytes(bytes, QFileInfo(path).absolutePath(), document, extras, error);
}

}  // namespace editor
