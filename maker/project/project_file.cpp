// The project file: a ZIP (libzip) of the description (libxml2), the editor's document and
// copies of the project's files.
#include "project/project_file.h"
#include "media/file_names.h"

#include <filesystem>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QSet>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "platform/escaped_text.h"

namespace maker {
namespace {

// Made at first use, so it is ready whenever the program sets it. Nothing locks it: the translator
// has to be in place before other threads handle project files.
TProjectReasonTranslator& Translator() {
    static TProjectReasonTranslator translator;
    return translator;
}

// A reason in the interface language when the program gave a translator, else in English.
QString Reason(const char* key, const char* english) {
    const QString text = QString::fromUtf8(english);
    if (!Translator()) return text;
    const QString translated = Translator()(QString::fromLatin1(key), text);
    // An empty translation counts as none. The callers fill in %1 and %2 afterwards, so a
    // translated text has to keep the same markers.
    return translated.isEmpty() ? text : translated;
}

// These names are part of the file format. The writer and the reader share them, and changing one
// makes projects already saved unreadable.
constexpr auto kDescriptionEntry = "project.xml";
constexpr auto kDocumentEntry = "document.xml";
constexpr auto kCoverEntry = "cover.jpg";
constexpr auto kFilesFolder = "files/";
// Bounds a damaged or hostile file cannot push the reader past.
constexpr zip_uint64_t kMaxXmlBytes = 256u << 20;
// 4 MiB, far more than a small JPEG thumbnail takes.
constexpr zip_uint64_t kMaxCoverBytes = 4u << 20;
constexpr zip_uint64_t kMaxEntries = 200000;
// The box the thumbnail has to fit into, not its exact size.
constexpr int kCoverWidth = 120, kCoverHeight = 160;

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;
// Discarding drops all pending changes, so an exception while a project is being written abandons
// the new archive. A handle that zip_close has freed must be released first.
struct ZipDiscard {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Carries a finished reason from any depth of the helpers to the public functions, which put its
// text into their result instead of letting it escape.
class Refused {
public:
    explicit Refused(QString text) : text_(std::move(text)) {}
    const QString& Text() const { return text_; }

private:
    QString text_;
};

// ---------------------------------------------------------------------------------------------
// Attributes

void Set(xmlNode* node, const char* name, const QString& value) {
    // An empty text is not written at all. Attrs::Text gives an empty string for an absent
    // attribute, so the value survives the round trip.
    if (value.isEmpty()) return;
    // The escaping is undone by UnescapeXmlText in Attrs::Text; the two must change together.
    // libxml2 copies the value, so the temporaries may go after the call.
    xmlSetProp(node, X(name), X(platform::EscapeXmlText(value).toUtf8().constData()));
}
void Set(xmlNode* node, const char* name, long long value) {
    xmlSetProp(node, X(name), X(QByteArray::number(value).constData()));
}

// The attributes of one element, read with their ranges checked.
class Attrs {
public:
    explicit Attrs(const xmlNode* node) : node_(node) {}

    // An absent attribute reads as empty, while one whose escapes cannot be undone refuses the
    // file.
    QString Text(const char* name) const {
        xmlChar* raw = xmlGetProp(node_, X(name));
        if (raw == nullptr) return QString();
        const QString value = QString::fromUtf8(reinterpret_cast<const char*>(raw));
        xmlFree(raw);
        QString out;
        if (!platform::UnescapeXmlText(value, &out)) throw Bad(name);
        return out;
    }
    // The fallback stands for an absent attribute and is not checked against the range, so it may
    // lie outside it to mark absence. A value that is there must be a number from min to max: a
    // rotate of 360 with the range 0 to 359 is refused.
    long long Int(const char* name, long long fallback, long long min, long long max) const {
        xmlChar* raw = xmlGetProp(node_, X(name));
        if (raw == nullptr) return fallback;
        bool ok = false;
        const long long value = QByteArray(reinterpret_cast<const char*>(raw)).toLongLong(&ok);
        xmlFree(raw);
        if (!ok || value < min || value > max) throw Bad(name);
        return value;
    }
    // Only builds the refusal; the caller throws it. That lets ParseDescription use it for its own
    // checks as well.
    Refused Bad(const char* name) const {
        return Refused(Reason("PRJ_BADVALUE", "the value of \"%1\" of <%2> is not valid")
                           .arg(QLatin1String(name),
                                QString::fromUtf8(reinterpret_cast<const char*>(node_->name))));
    }

private:
    // Borrowed: the document that holds the node must outlive this object.
    const xmlNode* node_;
};

bool Named(const xmlNode* node, const char* name) {
    // The type is tested first because libxml2 names its text nodes "text", and the white space
    // between elements would otherwise pass for the <text> element.
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

constexpr long long kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr long long kI32Max = std::numeric_limits<std::int32_t>::max();
// Colors are unsigned 32-bit values, so their range is wider than that of the signed fields.
constexpr long long kU32Max = std::numeric_limits<std::uint32_t>::max();

// ---------------------------------------------------------------------------------------------
// Writing

// Hands out the entry of each distinct file the project uses: "files/NNNN/name".
class FileEntries {
public:
    QString Entry(const QString& path) {
        if (path.isEmpty()) return QString();
        // The path as the file system gives it, byte for byte (a GBK name is not UTF-8).
        const QString key = AbsolutePathOf(path);
        // A file used in several places gets one entry and is stored once.
        if (auto found = entries_.constFind(key); found != entries_.cend()) return *found;
        if (!IsFileAt(key)) {
            // Remembers the path as the project gave it, once, for the list of files left out. The
            // empty result tells the caller to write no reference.
            if (!leftOut_.contains(path)) leftOut_.append(path);
            return QString();
        }
        // The entry's name is the project's own: the name as the author reads it (always
        // UTF-8); its folder NNNN keeps two files that read alike apart.
        const QString entry = QStringLiteral("%1%2/%3")
                                  .arg(QLatin1String(kFilesFolder))
                                  .arg(entries_.size() + 1, 4, 10, QChar(u'0'))
                                  .arg(DisplayPath(FileNameOf(key)));
        // The first file becomes "files/0001/name" and the next distinct one "files/0002/name".
        // The number comes from the size of the map, so it is only unique as long as entries are
        // never removed.
        entries_.insert(key, entry);
        // The map sorts by path; this list keeps the order of first use, in which the files are
        // later packed.
        order_.append(key);
        return entry;
    }
    const QStringList& Order() const { return order_; }
    // Takes the absolute paths that Order() gives; another spelling of the same path finds
    // nothing.
    QString EntryOf(const QString& absolute) const { return entries_.value(absolute); }
    const QStringList& LeftOut() const { return leftOut_; }

private:
    QMap<QString, QString> entries_;
    QStringList order_;
    QStringList leftOut_;
};

QByteArray SaveXml(xmlDoc* doc) {
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &memory, &size, "UTF-8", 1);
    // Copied out because libxml2 allocated the memory and it has to go back through xmlFree.
    QByteArray bytes(reinterpret_cast<const char*>(memory), size);
    xmlFree(memory);
    return bytes;
}

DocPtr ParseXml(const QByteArray& bytes) {
    // The bound of 256 MiB also keeps the size within the int that xmlReadMemory takes. Empty,
    // oversized and malformed input all come back as null.
    if (bytes.isEmpty() || bytes.size() > static_cast<qsizetype>(kMaxXmlBytes)) return nullptr;
    // Nothing is fetched from the network, and parse errors are not printed; the caller sees them
    // only as a null document.
    return DocPtr(xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr,
                                nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// The editor's document with its <files> table naming the entries of the project file.
QByteArray RelocateEditorDocument(const QByteArray& bytes, FileEntries& entries) {
    DocPtr doc = ParseXml(bytes);
    if (!doc) throw Refused(Reason("PRJ_DOCUNREADABLE", "the page editor's document could not be read"));
    xmlNode* root = xmlDocGetRootElement(doc.get());
    for (xmlNode* part = root ? root->children : nullptr; part; part = part->next) {
        if (!Named(part, "files")) continue;
        for (xmlNode* file = part->children; file; file = file->next) {
            if (!Named(file, "file")) continue;
            const QString path = Attrs(file).Text("path");
            // The same FileEntries later serves the description, so a picture used by both ends up
            // under a single entry.
            const QString entry = entries.Entry(path);
            // A file that is gone keeps its old path: the editor draws nothing for it.
            if (!entry.isEmpty()) Set(file, "path", entry);
        }
    }
    return SaveXml(doc.get());
}

QByteArray CoverThumbnail(const QString& cover) {
    QImage picture = ReadPicture(cover);  // by the bytes of its name
    // A cover that is not set or cannot be read only means that no thumbnail is stored; the
    // project is written all the same.
    if (picture.isNull()) return {};
    // Keeps the proportions: a cover of 1200 x 800 becomes 120 x 80, not 120 x 160.
    picture = picture.scaled(kCoverWidth, kCoverHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, "JPEG", 80) ? bytes : QByteArray();
}

bool AddBytes(zip_t* zip, const char* name, const QByteArray& bytes, bool compress) {
    // libzip reads the data only in zip_close, so it gets a copy of its own. At least one byte is
    // asked for because malloc(0) may return null, which would look like a lack of memory.
    void* copy = std::malloc(static_cast<std::size_t>(std::max<qsizetype>(bytes.size(), 1)));
    if (copy == nullptr) return false;
    std::memcpy(copy, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The last argument hands the copy to the source, which frees it from here on. Only when no
    // source was made must it be freed by hand.
    zip_source_t* source = zip_source_buffer(zip, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
    if (source == nullptr) {
        std::free(copy);
        return false;
    }
    const zip_int64_t index = zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        // The archive takes over the source only when adding succeeds.
        zip_source_free(source);
        return false;
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                             compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    return true;
}

// Writes the description and, through each call of files.Entry, collects the files to be packed;
// the list is complete only after this has run. Element and attribute names, and what may be left
// out, must match ParseDescription.
QByteArray DescriptionXml(const TProjectDescription& d, FileEntries& files, bool withDocument) {
    // The document owns every node hung into it, so freeing it frees the whole tree, also when an
    // exception passes through.
    DocPtr doc(xmlNewDoc(X("1.0")));
    xmlNode* root = xmlNewNode(nullptr, X("qbkproject"));
    xmlDocSetRootElement(doc.get(), root);
    Set(root, "version", kProjectFileVersion);
    Set(root, "kind", d.Kind);
    Set(root, "step", d.Step);
    Set(root, "saved", d.SavedAt.toUTC().toString(Qt::ISODate));
    xmlNode* book = xmlNewChild(root, nullptr, X("book"), nullptr);
    Set(book, "name", d.BookName);
    Set(book, "author", d.AuthorName);
    Set(book, "memo", d.Memo);
    Set(book, "sortone", d.SortOne);
    Set(book, "sorttwo", d.SortTwo);
    xmlNode* make = xmlNewChild(root, nullptr, X("makepage"), nullptr);
    Set(make, "name", d.NameField);
    Set(make, "author", d.AuthorField);
    Set(make, "sortone", d.SortOneIndex);
    Set(make, "sorttwo", d.SortTwoIndex);
    xmlNode* media = xmlNewChild(root, nullptr, X("media"), nullptr);
    // A file that is gone yields an empty entry, for which Set writes no attribute; the project
    // opens later with that part unset.
    Set(media, "background", files.Entry(d.Background));
    Set(media, "music", files.Entry(d.Music));
    Set(media, "cover", files.Entry(d.Cover));
    Set(media, "flash", files.Entry(d.FlashMovie));
    xmlNode* text = xmlNewChild(root, nullptr, X("textfont"), nullptr);
    Set(text, "name", d.TextFont.FontName);
    Set(text, "size", d.TextFont.FontSize);
    Set(text, "color", d.TextFont.FontColor);
    Set(text, "linespace", d.TextFont.LineSpace);
    Set(text, "charspace", d.TextFont.CharSpace);
    Set(text, "horizontal", d.TextFont.Horizontal);
    xmlNode* cover = xmlNewChild(root, nullptr, X("coverfont"), nullptr);
    Set(cover, "name", d.CoverFont.FontName);
    Set(cover, "size", d.CoverFont.FontSize);
    Set(cover, "color", d.CoverFont.FontColor);
    Set(cover, "style", d.CoverFont.FontStyle);
    Set(cover, "align", d.CoverFont.FontAlign);
    xmlNode* mag = xmlNewChild(root, nullptr, X("magfont"), nullptr);
    Set(mag, "name", d.MagFont.FontName);
    Set(mag, "size", d.MagFont.FontSize);
    Set(mag, "color", d.MagFont.FontColor);
    Set(mag, "style", d.MagFont.FontStyle);
    Set(mag, "align", d.MagFont.FontAlign);
    Set(mag, "back", d.MagFont.BkColor);
    Set(mag, "frame", d.MagFont.FrmColor);
    xmlNode* library = xmlNewChild(root, nullptr, X("library"), nullptr);
    for (const TTagInfo& picture : d.Pictures) {
        const QString entry = files.Entry(picture.PicName);
        // A missing picture is skipped as a whole, because the reader refuses a <picture> without
        // a file.
        if (entry.isEmpty()) continue;
        xmlNode* node = xmlNewChild(library, nullptr, X("picture"), nullptr);
        Set(node, "file", entry);
        Set(node, "rotate", picture.Rotate);
    }
    xmlNode* pictureBook = xmlNewChild(root, nullptr, X("picturebook"), nullptr);
    for (const QString& picture : d.PictureBook) {
        const QString entry = files.Entry(picture);
        if (entry.isEmpty()) continue;
        Set(xmlNewChild(pictureBook, nullptr, X("picture"), nullptr), "file", entry);
    }
    xmlNode* textFiles = xmlNewChild(root, nullptr, X("text"), nullptr);
    Set(textFiles, "book", files.Entry(d.BookText));
    Set(textFiles, "empty", files.Entry(d.EmptyText));
    if (!d.ScratchFiles.empty()) {
        xmlNode* scratch = xmlNewChild(root, nullptr, X("scratch"), nullptr);
        for (const TScratchFile& file : d.ScratchFiles) {
            const QString entry = files.Entry(file.Path);
            if (entry.isEmpty()) continue;
            xmlNode* node = xmlNewChild(scratch, nullptr, X("file"), nullptr);
            Set(node, "file", entry);
            // The role is stored as its number, so the values of the enumerators belong to the
            // file format and must not be reordered.
            Set(node, "role", static_cast<long long>(file.Kind));
        }
    }
    // Written only when the document is packed too; the reader refuses a project that names a
    // document it does not hold.
    if (withDocument)
        Set(xmlNewChild(root, nullptr, X("document"), nullptr), "file", QLatin1String(kDocumentEntry));
    return SaveXml(doc.get());
}

// ---------------------------------------------------------------------------------------------
// Reading

// An entry name that stays inside the folder it is taken out into.
bool SafeEntryName(const QString& name) {
    // Absolute names and backslashes, which some systems take as separators, are turned away
    // before the name is split.
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    // Judged part by part: "files/../x" is refused for its part "..", while "files/0001/a..b.txt"
    // passes. Empty parts pass, so a folder entry with its closing slash is accepted.
    for (const QString& part : name.split(u'/')) {
        if (part == QLatin1String("..") || part == QLatin1String(".")) return false;
    }
    return true;
}

QByteArray ReadEntry(zip_t* zip, zip_uint64_t index, zip_uint64_t limit) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw Refused(Reason("PRJ_DAMAGED", "it is damaged"));
    // Compared before any memory is taken, so the size an entry states cannot cause a larger
    // allocation than the caller allows.
    if (stat.size > limit) throw Refused(Reason("PRJ_TOOLARGE", "a part of it is too large"));
    std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen_index(zip, index, 0));
    if (!file) throw Refused(Reason("PRJ_DAMAGED", "it is damaged"));
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file.get(), bytes.data(), stat.size);
    // Fewer bytes than the stated size means the entry is cut short.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        throw Refused(Reason("PRJ_DAMAGED", "it is damaged"));
    // The whole entry was read: its checksum is checked on the way.
    char extra = 0;
    // Anything but 0 is refused: 1 means the entry is longer than stated, a negative result that
    // the check at its end failed.
    if (zip_fread(file.get(), &extra, 1) != 0) throw Refused(Reason("PRJ_DAMAGED", "it is damaged"));
    return bytes;
}

// Copies an entry into a new file at path, checksum checked; a failed copy leaves no file.
void ExtractEntry(zip_t* zip, zip_uint64_t index, const QString& path) {
    std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen_index(zip, index, 0));
    if (!file) throw Refused(Reason("PRJ_DAMAGED", "it is damaged"));
    // Makes the numbered folder of the entry, such as files/0001, which need not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Refused(Reason("PRJ_FILENOTWRITTENWHY", "%1 could not be written: %2").arg(path, out.errorString()));
    // Copied in pieces of 64 KiB, so a large movie is never held in memory whole.
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
        if (read < 0) {
            // A wrong checksum shows only at the end, when the data is already on the disk, so the
            // finished-looking file has to go.
            out.remove();
            throw Refused(Reason("PRJ_DAMAGED", "it is damaged"));
        }
        if (read == 0) break;
        if (out.write(buffer, read) != read) {
            // Taken before the removal, which may change the error text.
            const QString why = out.errorString();
            out.remove();
            throw Refused(Reason("PRJ_FILENOTWRITTENWHY", "%1 could not be written: %2").arg(path, why));
        }
    }
    // Writes are buffered, so a full disk may show up only here.
    if (!out.flush()) {
        out.remove();
        throw Refused(Reason("PRJ_FILENOTWRITTEN", "%1 could not be written").arg(path));
    }
}

// The open archive with the names it holds, against which the references of the description are
// checked.
struct OpenedZip {
    ZipPtr zip;
    QSet<QString> names;
};

OpenedZip CheckEntries(zip_t* raw) {
    // Takes over the handle at once: a refusal below closes the archive, and the caller must not
    // discard it itself.
    OpenedZip opened{ZipPtr(raw), {}};
    const zip_int64_t count = zip_get_num_entries(raw, 0);
    if (count < 0 || static_cast<zip_uint64_t>(count) > kMaxEntries)
        throw Refused(Reason("PRJ_DAMAGED", "it is damaged"));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(raw, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name == nullptr) throw Refused(Reason("PRJ_DAMAGED", "it is damaged"));
        const QString entry = QString::fromUtf8(name);
        // Every name is checked, even of entries that will not be used, and one bad name refuses
        // the archive before any entry is read.
        if (!SafeEntryName(entry))
            throw Refused(Reason("PRJ_OUTSIDE", "it holds a file named \"%1\" outside its folder").arg(entry));
        opened.names.insert(entry);
    }
    return opened;
}

// Turns libzip's code into a reason for the user; codes not listed count as damage.
QString ZipErrorText(int code) {
    switch (code) {
    case ZIP_ER_NOENT: return Reason("PRJ_NOTEXIST", "it does not exist");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ: return Reason("PRJ_UNREADABLE", "it cannot be read");
    case ZIP_ER_NOZIP:
        return Reason("PRJ_NOZIP", "it is not a QBK Maker project, or it is damaged or cut short");
    default: return Reason("PRJ_CUTSHORT", "it is damaged or cut short");
    }
}

// Reads the description out of an opened project file. resolve maps an entry name to the path
// the description takes (the copy taken out, or the name itself).
TProjectDescription ParseDescription(const QByteArray& bytes, const QSet<QString>& names,
                                     const std::function<QString(const QString&)>& resolve,
                                     bool* hasDocument) {
    // A failed parse and a foreign root element end in the same refusal.
    DocPtr doc = ParseXml(bytes);
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr || !Named(root, "qbkproject"))
        throw Refused(Reason("PRJ_DESCDAMAGED", "its description is damaged"));
    const Attrs top(root);
    // A missing version reads as 0 and is refused like a stored 0. The version is settled before
    // other fields are read, since a later format may give them other meanings.
    const long long version = top.Int("version", 0, 0, kI32Max);
    if (version < 1) throw Refused(Reason("PRJ_NOVERSION", "its description carries no version"));
    if (version > kProjectFileVersion)
        throw Refused(Reason("PRJ_NEWER", "it was saved by a later version of QBK Maker (project "
                                             "version %1; this one opens up to %2)")
                          .arg(version)
                          .arg(kProjectFileVersion));
    TProjectDescription d;
    // The fallback -1 lies outside the range on purpose: it can only mean that the kind is absent,
    // which the next line refuses.
    d.Kind = static_cast<int>(top.Int("kind", -1, 0, 3));
    if (d.Kind < 0) throw top.Bad("kind");
    d.Step = static_cast<int>(top.Int("step", 1, 0, 4));
    // A date that cannot be parsed leaves SavedAt invalid and does not refuse the project.
    d.SavedAt = QDateTime::fromString(top.Text("saved"), Qt::ISODate);
    // Turns a reference into a path. An absent or empty one is allowed and gives an empty path,
    // but a name the archive does not hold refuses the project.
    const auto file = [&](const Attrs& a, const char* name) {
        const QString entry = a.Text(name);
        if (entry.isEmpty()) return QString();
        if (!names.contains(entry))
            throw Refused(Reason("PRJ_MISSINGENTRY", "it names a file it does not hold (%1)").arg(entry));
        return resolve(entry);
    };
    *hasDocument = false;
    // The parts may come in any order, and one that is absent leaves its fields as
    // TProjectDescription sets them.
    for (const xmlNode* node = root->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const Attrs a(node);
        if (Named(node, "book")) {
            d.BookName = a.Text("name");
            d.AuthorName = a.Text("author");
            d.Memo = a.Text("memo");
            d.SortOne = static_cast<std::int32_t>(a.Int("sortone", 0, kI32Min, kI32Max));
            d.SortTwo = static_cast<std::int32_t>(a.Int("sorttwo", 0, kI32Min, kI32Max));
        } else if (Named(node, "makepage")) {
            d.NameField = a.Text("name");
            d.AuthorField = a.Text("author");
            d.SortOneIndex = static_cast<int>(a.Int("sortone", 0, 0, 100000));
            d.SortTwoIndex = static_cast<int>(a.Int("sorttwo", 0, 0, 100000));
        } else if (Named(node, "media")) {
            d.Background = file(a, "background");
            d.Music = file(a, "music");
            d.Cover = file(a, "cover");
            d.FlashMovie = file(a, "flash");
        } else if (Named(node, "textfont")) {
            d.TextFont.FontName = a.Text("name");
            // The ranges match the width of the fields, so the casts lose nothing: 255 is kept and
            // 256 is refused instead of becoming 0.
            d.TextFont.FontSize = static_cast<std::uint8_t>(a.Int("size", 16, 0, 255));
            d.TextFont.FontColor = static_cast<std::uint32_t>(a.Int("color", 0, 0, kU32Max));
            d.TextFont.LineSpace = static_cast<std::uint8_t>(a.Int("linespace", 0, 0, 255));
            d.TextFont.CharSpace = static_cast<std::uint8_t>(a.Int("charspace", 0, 0, 255));
            d.TextFont.Horizontal = static_cast<std::uint8_t>(a.Int("horizontal", 1, 0, 1));
        } else if (Named(node, "coverfont") || Named(node, "magfont")) {
            // Both fonts share these five attributes, read once; only the magazine font has the
            // two further colors.
            const bool cover = Named(node, "coverfont");
            const QString name = a.Text("name");
            const auto size = static_cast<std::int32_t>(a.Int("size", 16, kI32Min, kI32Max));
            const auto color = static_cast<std::uint32_t>(a.Int("color", 0, 0, kU32Max));
            const auto style = static_cast<std::int32_t>(a.Int("style", 0, kI32Min, kI32Max));
            const auto align = static_cast<std::int32_t>(a.Int("align", 0, kI32Min, kI32Max));
            if (cover) {
                // Filled by position, so the order must follow the declaration of the cover font's
                // fields.
                d.CoverFont = {name, size, color, style, align};
            } else {
                d.MagFont.FontName = name;
                d.MagFont.FontSize = size;
                d.MagFont.FontColor = color;
                d.MagFont.FontStyle = style;
                d.MagFont.FontAlign = align;
                d.MagFont.BkColor = static_cast<std::uint32_t>(a.Int("back", 0x00FFFFFF, 0, kU32Max));
                d.MagFont.FrmColor = static_cast<std::uint32_t>(a.Int("frame", 0, 0, kU32Max));
            }
        } else if (Named(node, "library") || Named(node, "picturebook")) {
            // The two lists have the same form; only the library's pictures carry a rotation.
            const bool library = Named(node, "library");
            for (const xmlNode* p = node->children; p; p = p->next) {
                if (!Named(p, "picture")) continue;
                const Attrs pa(p);
                const QString path = file(pa, "file");
                // Here an empty reference is an error, unlike under <media>: the writer never
                // makes a list entry without its file.
                if (path.isEmpty()) throw pa.Bad("file");
                if (library)
                    d.Pictures.push_back({path, static_cast<std::int32_t>(pa.Int("rotate", 0, 0, 359))});
                else
                    d.PictureBook.append(path);
            }
        } else if (Named(node, "scratch")) {
            for (const xmlNode* p = node->children; p; p = p->next) {
                if (!Named(p, "file")) continue;
                const Attrs pa(p);
                const QString path = file(pa, "file");
                if (path.isEmpty()) throw pa.Bad("file");
                // The range keeps the cast to roles 0 to 2; a further role has to widen it.
                d.ScratchFiles.push_back(
                    {path, static_cast<TScratchFile::Role>(pa.Int("role", 0, 0, 2))});
            }
        } else if (Named(node, "text")) {
            d.BookText = file(a, "book");
            d.EmptyText = file(a, "empty");
        } else if (Named(node, "document")) {
            // The document has one fixed name, so a reference to any other entry is refused, as is
            // one whose entry is absent.
            if (a.Text("file") != QLatin1String(kDocumentEntry) ||
                !names.contains(QLatin1String(kDocumentEntry)))
                throw Refused(Reason("PRJ_NODOCUMENT", "its page editor's document is missing"));
            *hasDocument = true;
        }
        // Parts a later minor change may add are passed over.
    }
    return d;
}

TProjectReadResult ReadOpened(zip_t* raw, const QString& extractDir) {
    TProjectReadResult result;
    try {
        // From here the archive belongs to opened, which closes it on every way out of the block.
        OpenedZip opened = CheckEntries(raw);
        zip_t* zip = opened.zip.get();
        const zip_int64_t description = zip_name_locate(zip, kDescriptionEntry, 0);
        if (description < 0) throw Refused(Reason("PRJ_NOTPROJECT", "it is not a QBK Maker project"));
        const QByteArray xml = ReadEntry(zip, static_cast<zip_uint64_t>(description), kMaxXmlBytes);
        // Without a folder nothing is taken out and the entry names stand as paths. With "/tmp/p",
        // the entry "files/0001/a.jpg" becomes "/tmp/p/files/0001/a.jpg".
        const QString folder = extractDir.isEmpty() ? QString() : QDir(extractDir).absolutePath() + u'/';
        bool hasDocument = false;
        // The description is parsed in full before the first file is taken out, so a refusal here
        // leaves the folder untouched.
        result.Description = ParseDescription(
            xml, opened.names,
            [&](const QString& entry) { return folder.isEmpty() ? entry : folder + entry; },
            &hasDocument);
        if (!folder.isEmpty()) {
            const zip_int64_t count = zip_get_num_entries(zip, 0);
            for (zip_int64_t i = 0; i < count; ++i) {
                const QString name = QString::fromUtf8(
                    zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS));
                if (name.endsWith(u'/')) continue;  // a folder entry
                // Only the project's files and the editor's document are taken out; the
                // description and the cover thumbnail stay in the archive.
                if (!name.startsWith(QLatin1String(kFilesFolder)) && name != QLatin1String(kDocumentEntry))
                    continue;
                ExtractEntry(zip, static_cast<zip_uint64_t>(i), folder + name);
            }
            if (hasDocument) result.EditorDocument = folder + QLatin1String(kDocumentEntry);
        } else if (hasDocument) {
            result.EditorDocument = QLatin1String(kDocumentEntry);
        }
        // Set last, after every file is out. The description may already be filled when a copy
        // fails, so callers have to look at Read first.
        result.Read = true;
    } catch (const Refused& refused) {
        result.Error = refused.Text();
    } catch (const std::bad_alloc&) {
        result.Error = Reason("PRJ_NOMEMORYOPEN", "there is not enough memory to open it");
    }
    return result;
}

}  // namespace

void SetProjectReasonTranslator(TProjectReasonTranslator translator) {
    Translator() = std::move(translator);
}

// Gathers first and packs afterwards: the document and the description register their files, then
// the archive is created and the XML, the thumbnail and the files are added. The result tells
// success, the reason of a failure, or the files that were left out.
TProjectWriteResult WriteProjectFile(const QString& target, TProjectDescription description,
                                     const QString& editorDocument) {
    TProjectWriteResult result;
    try {
        // The description came by value, so the caller's copy does not get the new time.
        description.SavedAt = QDateTime::currentDateTimeUtc();
        FileEntries files;
        QByteArray document;
        if (!editorDocument.isEmpty()) {
            // A document that was asked for but cannot be opened stops the saving, so no project
            // is written without its pages.
            const auto file = platform::OpenFileForReading(editorDocument);
            if (!file) throw Refused(Reason("PRJ_DOCUNREADABLE", "the page editor's document could not be read"));
            document = RelocateEditorDocument(file->readAll(), files);
        }
        // Must come after the document and before the loop over files.Order(): it adds the
        // remaining files, and the list has to be complete by then.
        const QByteArray xml = DescriptionXml(description, files, !document.isEmpty());
        const QByteArray cover = CoverThumbnail(description.Cover);

        const QString absoluteTarget = AbsolutePathOf(target);
        std::error_code made;
        std::filesystem::create_directories(platform::PathFromQString(FolderPartOf(absoluteTarget)), made);
        // The error code is passed over because this test settles it.
        if (!IsFolderAt(FolderPartOf(absoluteTarget)))
            throw Refused(Reason("PRJ_NOFOLDER", "its folder cannot be made"));
        int error = 0;
        // ZIP_TRUNCATE starts a new archive; libzip writes it beside the target and renames it
        // into place only when zip_close succeeds, so a failure leaves the old file.
        ZipPtr zip(zip_open(platform::PathBytesFromQString(absoluteTarget).constData(),
                            ZIP_CREATE | ZIP_TRUNCATE, &error));
        if (!zip) throw Refused(Reason("PRJ_CANNOTCREATE", "it cannot be created"));
        // The two XML parts are compressed; the thumbnail is a JPEG already and is stored as it
        // is.
        if (!AddBytes(zip.get(), kDescriptionEntry, xml, true) ||
            (!document.isEmpty() && !AddBytes(zip.get(), kDocumentEntry, document, true)) ||
            (!cover.isEmpty() && !AddBytes(zip.get(), kCoverEntry, cover, false)))
            throw Refused(Reason("PRJ_CANNOTWRITE", "it cannot be written"));
        for (const QString& path : files.Order()) {
            // Takes the file from its start to its end, but its contents are read only by
            // zip_close, so the files must stay in place until then.
            zip_source_t* source = zip_source_file(zip.get(), platform::PathBytesFromQString(path).constData(), 0, -1);
            if (source == nullptr) throw Refused(Reason("PRJ_FILEUNREADABLE", "%1 cannot be read").arg(DisplayPath(path)));
            const QByteArray name = files.EntryOf(path).toUtf8();
            const zip_int64_t index = zip_file_add(zip.get(), name.constData(), source, ZIP_FL_ENC_UTF_8);
            // As in AddBytes, a source that was not taken over must be freed here.
            if (index < 0) {
                zip_source_free(source);
                throw Refused(Reason("PRJ_CANNOTWRITE", "it cannot be written"));
            }
            // Pictures, music and movies are packed already; texts and documents shrink.
            const QString suffix = SuffixOf(path).toLower();
            const bool compress = suffix == QLatin1String("txt") || suffix == QLatin1String("bmp") ||
                                  suffix == QLatin1String("wav") || suffix == QLatin1String("tmp");
            zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(index),
                                     compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        }
        // The actual reading, packing and writing happens here, so most disk errors appear only
        // now. After a failure the handle is still open, which lets the message be read from it
        // before it is discarded.
        if (zip_close(zip.get()) != 0)
            throw Refused(Reason("PRJ_CANNOTWRITEWHY", "it cannot be written (%1)")
                              .arg(QString::fromUtf8(zip_strerror(zip.get()))));
        // A successful zip_close has freed the handle; without the release ZipDiscard would free
        // it again.
        zip.release();
        result.Written = true;
        result.LeftOut = files.LeftOut();
    } catch (const Refused& refused) {
        result.Error = refused.Text();
    } catch (const std::bad_alloc&) {
        result.Error = Reason("PRJ_NOMEMORYWRITE", "there is not enough memory to write it");
    }
    return result;
}

TProjectReadResult ReadProjectFile(const QString& source, const QString& extractDir) {
    int error = 0;
    // ZIP_CHECKCONS makes libzip compare its directory with the entries on opening, so an
    // inconsistent archive is refused before anything is taken out.
    zip_t* zip = zip_open(platform::PathBytesFromQString(source).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip == nullptr) {
        TProjectReadResult result;
        result.Error = ZipErrorText(error);
        return result;
    }
    // ReadOpened takes over the handle, so it is not closed here.
    return ReadOpened(zip, extractDir);
}

TProjectReadResult ReadProjectBytes(const QByteArray& bytes, const QString& extractDir) {
    TProjectReadResult result;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 means that libzip borrows the bytes. That holds because ReadOpened closes the archive
    // before this function returns.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(),
                                                    static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (zip == nullptr) {
        // The archive owns the source only once it has opened; until then it must be freed here.
        if (source) zip_source_free(source);
        result.Error = ZipErrorText(zip_error_code_zip(&error));
        zip_error_fini(&error);
        return result;
    }
    zip_error_fini(&error);
    return ReadOpened(zip, extractDir);
}

// Reads just the description and the thumbnail, and takes out no files: the paths in the
// description are entry names, not files on the disk.
TProjectSummary ReadProjectSummary(const QString& source) {
    TProjectSummary summary;
    int error = 0;
    zip_t* raw = zip_open(platform::PathBytesFromQString(source).constData(), ZIP_RDONLY, &error);
    if (raw == nullptr) return summary;
    try {
        // opened now owns the archive; raw stays usable only until the end of this block.
        OpenedZip opened = CheckEntries(raw);
        const zip_int64_t description = zip_name_locate(raw, kDescriptionEntry, 0);
        if (description < 0) return summary;
        bool hasDocument = false;
        summary.Description = ParseDescription(
            ReadEntry(raw, static_cast<zip_uint64_t>(description), kMaxXmlBytes), opened.names,
            [](const QString& entry) { return entry; }, &hasDocument);
        const zip_int64_t cover = zip_name_locate(raw, kCoverEntry, 0);
        // A project without a thumbnail is still read. One whose thumbnail is damaged or over the
        // limit throws here, before Read is set.
        if (cover >= 0) summary.CoverJpeg = ReadEntry(raw, static_cast<zip_uint64_t>(cover), kMaxCoverBytes);
        summary.Read = true;
    } catch (...) {
        // Any failure only marks the summary as unread; no reason is passed on.
        summary.Read = false;
    }
    return summary;
}

}  // namespace maker
