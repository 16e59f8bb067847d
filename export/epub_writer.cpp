// EPUB 3 writer: the OCF container through libzip, the documents built as UTF-8 text.
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>

#include "epub.h"
#include "xhtml_text.h"

namespace qbkexport {
namespace {

// A chapter's lines go into documents of about this many bytes (reading systems page through
// small documents faster); a longer chapter continues in the next one.
constexpr std::size_t kDocumentBytes = 256 * 1024;

// Goes by the leading bytes, not the file name, so a PNG named .jpg is still declared as PNG.
// magic starts as zeros, so a file that cannot be opened matches nothing and gives nullptr.
// extension is set only on a match.
const char* PictureMediaType(const std::string& path, const char*& extension) {
    unsigned char magic[4] = {};
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(magic), sizeof(magic));
    if (magic[0] == 0xFF && magic[1] == 0xD8) { extension = "jpg"; return "image/jpeg"; }
    if (magic[0] == 0x89 && magic[1] == 'P' && magic[2] == 'N' && magic[3] == 'G') { extension = "png"; return "image/png"; }
    if (magic[0] == 'G' && magic[1] == 'I' && magic[2] == 'F') { extension = "gif"; return "image/gif"; }
    return nullptr;
}

// A name-based identifier of the book: the same text and metadata give the same identifier.
std::string BookIdentifier(const EpubBookInfo& info, const ChapteredText& text) {
    // Two 64-bit states run over the same bytes with different steps, to fill more digits than one
    // could. Only title, author and lines go in, so a new font, cover or subject leaves the
    // identifier unchanged.
    std::uint64_t a = 0xcbf29ce484222325ULL, b = 0x84222325cbf29ce4ULL;
    const auto mix = [&](std::string_view s) {
        for (const char c : s) {
            a = (a ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
            b = (b ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
        }
        // Marks the end of each string, so that "ab" then "c" does not hash like "a" then "bc".
        // 0xFF never occurs in UTF-8 text.
        a ^= 0xff;
    };
    mix(info.title);
    mix(info.author);
    for (const std::string& line : text.lines) mix(line);
    char uuid[48];
    // The shape is a UUID's 8-4-4-4-12 digits. The literal 5 takes the version position, and
    // 0x8000 with a 14-bit mask makes the fourth group start with 8, 9, a or b, as the UUID
    // variant requires.
    std::snprintf(uuid, sizeof(uuid), "%08x-%04x-5%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFF),
                  static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return std::string("urn:uuid:") + uuid;
}

// In UTC, which the literal Z claims. Two exports of the same book therefore differ in this stamp
// even though their identifier is the same.
std::string Modified() {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return stamp;
}

// Quotes a name for CSS: quotes and backslashes get a backslash, and control characters are
// dropped because a raw line break would end the string. The cast to unsigned char matters: with
// signed char the bytes of non-ASCII UTF-8 would be negative and vanish.
std::string CssString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        if (static_cast<unsigned char>(c) >= 0x20) out.push_back(c);
    }
    return out + "\"";
}

std::string StyleSheet(const EpubBookInfo& info) {
    // The fallback also keeps the divisions below from dividing by zero.
    const int size = info.fontSize > 0 ? info.fontSize : 24;
    char numbers[256];
    // Sizes relative to the reader's own: the book's size against the device's usual 24, the
    // spacing against the book's size.
    std::snprintf(numbers, sizeof(numbers),
                  "  font-size: %.3fem;\n  line-height: %.3f;\n  letter-spacing: %.3fem;\n",
                  size / 24.0, (size + std::max(0, info.lineSpace)) / static_cast<double>(size) * 1.2,
                  std::max(0, info.characterSpace) / static_cast<double>(size));
    // CSS honours @charset only as the very first bytes of the sheet, so nothing may go before it.
    std::string css = "@charset \"utf-8\";\n";
    if (info.vertical)
        css += "html {\n  writing-mode: vertical-rl;\n  -epub-writing-mode: vertical-rl;\n}\n";
    css += "body {\n  font-family: ";
    // The book's font is only a wish; serif, added next, takes over where the reading system lacks
    // it.
    if (!info.fontName.empty()) css += CssString(info.fontName) + ", ";
    css += "serif;\n";
    css += numbers;
    // pre-wrap keeps runs of spaces and indentation at the start of a line, which XHTML would
    // otherwise collapse.
    css += "}\n"
           "p {\n  margin: 0;\n  white-space: pre-wrap;\n}\n"
           "h2 {\n  font-size: 1.3em;\n  margin: 1em 0;\n  white-space: pre-wrap;\n}\n"
           "div.cover {\n  text-align: center;\n}\n"
           "div.cover img {\n  max-width: 100%;\n  max-height: 100%;\n}\n";
    return css;
}

// Everything up to the closing head tag; the caller adds the body and closes html. styleHref is
// relative to the page, so pages in text/ need "../style.css". epubNamespace must be true for a
// page that uses epub:type, as an undeclared prefix breaks namespace-aware parsing.
std::string DocumentHead(const EpubBookInfo& info, const std::string& title, const char* styleHref,
                         bool epubNamespace, std::size_t& dropped) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                      "<html xmlns=\"http://www.w3.org/1999/xhtml\"";
    if (epubNamespace) out += " xmlns:epub=\"http://www.idpf.org/2007/ops\"";
    out += " xml:lang=\"" + info.language + "\" lang=\"" + info.language + "\">\n<head>\n<title>";
    AppendXmlEscaped(out, title, dropped);
    out += "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"";
    out += styleHref;
    out += "\"/>\n</head>\n";
    return out;
}

// href is relative to OEBPS, where both nav.xhtml and content.opf lie, so both can use it
// unchanged. id names the item in the manifest and the spine.
struct Document {
    std::string id, href, title;  // title empty: a continuation, not listed in the contents
};

// Collects entries and writes them in Close, because libzip reads its sources only in zip_close.
// Destroying the writer without a successful Close discards the archive.
class ZipWriter {
public:
    explicit ZipWriter(const std::string& path) {
        int code = 0;
        zip_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (zip_ == nullptr) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            // Copied before zip_error_fini, which releases the message.
            error_ = zip_error_strerror(&error);
            zip_error_fini(&error);
        }
    }
    ~ZipWriter() {
        if (zip_ != nullptr) zip_discard(zip_);
    }
    bool Valid() const { return zip_ != nullptr; }
    const std::string& Error() const { return error_; }

    // The final 0 tells libzip not to free the buffer, so held_ keeps the data alive until the
    // archive is closed or discarded.
    bool Add(const std::string& name, std::string data, bool compress) {
        if (zip_ == nullptr) return false;
        held_.push_back(std::move(data));
        zip_source_t* source = zip_source_buffer(zip_, held_.back().data(), held_.back().size(), 0);
        return Finish(name, source, compress);
    }
    // From offset 0 to the end of the file (-1). The file is read when the archive is closed, so
    // it must still exist then, and a read error may surface only in Close.
    bool AddFile(const std::string& name, const std::string& path, bool compress) {
        if (zip_ == nullptr) return false;
        return Finish(name, zip_source_file(zip_, path.c_str(), 0, -1), compress);
    }
    bool Close() {
        if (zip_ == nullptr) return false;
        // A failed zip_close leaves the archive open, so zip_ stays set and the destructor
        // discards it.
        if (zip_close(zip_) != 0) {
            error_ = zip_strerror(zip_);
            return false;
        }
        // zip_close has freed the handle; clearing it keeps the destructor from discarding it
        // again.
        zip_ = nullptr;
        return true;
    }

private:
    // Shared end of Add and AddFile, which also reports a source that could not be created. The
    // archive owns the source once zip_file_add succeeds; after a failure it still belongs to this
    // method and must be freed here.
    bool Finish(const std::string& name, zip_source_t* source, bool compress) {
        if (source == nullptr) {
            error_ = zip_strerror(zip_);
            return false;
        }
        const zip_int64_t index = zip_file_add(zip_, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            error_ = zip_strerror(zip_);
            return false;
        }
        // The fastest deflate: text shrinks nearly as much, in a fraction of the time.
        zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, compress ? 1 : 0);
        return true;
    }

    zip_t* zip_ = nullptr;
    // A deque, because push_back leaves its existing elements in place. A vector would move its
    // strings on growth, and a short string keeps its bytes inside the object, so libzip's
    // pointers would dangle.
    std::deque<std::string> held_;
    std::string error_;
};

}  // namespace

// Failures return false with error; losses that leave the book usable go to notes. The ok chain
// skips further entries after the first failure, so zip.Error() still holds that entry's message.
bool WriteEpub(const std::string& path, const EpubBookInfo& info, const ChapteredText& text,
               std::vector<std::string>& notes, std::string& error) {
    std::size_t dropped = 0;
    ZipWriter zip(path);
    if (!zip.Valid()) {
        error = "cannot create " + path + ": " + zip.Error();
        return false;
    }
    // The mimetype comes first and uncompressed.
    bool ok = zip.Add("mimetype", "application/epub+zip", false);
    // The full-path must match the name under which the package document is added at the end.
    ok = ok && zip.Add("META-INF/container.xml",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                       "  <rootfiles>\n"
                       "    <rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
                       "  </rootfiles>\n</container>\n",
                       true);
    ok = ok && zip.Add("OEBPS/style.css", StyleSheet(info), true);

    std::vector<Document> documents;
    const char* coverExtension = nullptr;
    // From here on a null coverType means no cover: the picture, its page, the manifest items and
    // the spine entry all depend on it.
    const char* coverType = info.coverPath.empty() ? nullptr : PictureMediaType(info.coverPath, coverExtension);
    if (!info.coverPath.empty() && coverType == nullptr)
        notes.push_back("the cover is left out: it is no JPEG, PNG or GIF picture");
    if (coverType != nullptr) {
        // Stored without deflate, since these picture formats are compressed already.
        ok = ok && zip.AddFile(std::string("OEBPS/cover.") + coverExtension, info.coverPath, false);
        std::string page = DocumentHead(info, info.title, "style.css", false, dropped);
        page += "<body>\n<div class=\"cover\"><img src=\"cover.";
        page += coverExtension;
        page += "\" alt=\"";
        AppendXmlEscaped(page, info.title, dropped);
        page += "\"/></div>\n</body>\n</html>\n";
        ok = ok && zip.Add("OEBPS/cover.xhtml", std::move(page), true);
    }

    // The chapters.
    std::vector<Document> chapters;
    for (std::size_t c = 0; c < text.chapters.size() && ok; ++c) {
        const TextChapter& chapter = text.chapters[c];
        // A chapter without a title takes the book's, because an empty title in Document marks a
        // continuation.
        const std::string title = chapter.title.empty() ? info.title : chapter.title;
        std::size_t line = chapter.firstLine;
        // The first part is made even for a chapter without lines, so each chapter has a document
        // to link to. Further parts follow while lines remain.
        for (int part = 1; ok && (part == 1 || line < chapter.endLine); ++part) {
            char id[48];
            // Chapter 1 becomes c0001 and its second part c0001_2. These ids start with a letter,
            // as XML ids must, and also serve as file names.
            if (part == 1) std::snprintf(id, sizeof(id), "c%04zu", c + 1);
            else std::snprintf(id, sizeof(id), "c%04zu_%d", c + 1, part);
            std::string page = DocumentHead(info, title, "../style.css", false, dropped);
            page += "<body>\n";
            const std::size_t start = page.size();
            // The size is tested before a line is added, so lines are never split and a document
            // may exceed the limit by its last line. Each part starts at zero bytes and takes at
            // least one line, which guarantees progress.
            for (; line < chapter.endLine && (line == chapter.firstLine || page.size() - start < kDocumentBytes); ++line) {
                const std::string& content = text.lines[line];
                const bool heading = line == chapter.headingLine;
                page += heading ? "<h2>" : "<p>";
                // A paragraph without content would have no height, and the blank line would
                // disappear.
                if (content.empty()) page += "<br/>";
                AppendXmlEscaped(page, content, dropped);
                page += heading ? "</h2>\n" : "</p>\n";
            }
            page += "</body>\n</html>\n";
            const std::string href = std::string("text/") + id + ".xhtml";
            ok = zip.Add("OEBPS/" + href, std::move(page), true);
            chapters.push_back({id, href, part == 1 ? title : std::string()});
        }
    }

    // The navigation document.
    std::string nav = DocumentHead(info, info.title, "style.css", true, dropped);
    nav += "<body>\n<nav epub:type=\"toc\" id=\"toc\">\n<h1>";
    AppendXmlEscaped(nav, info.title, dropped);
    nav += "</h1>\n<ol>\n";
    for (const Document& chapter : chapters) {
        // Continuations are reached by reading on from the part before, so the contents list just
        // the first part of a chapter.
        if (chapter.title.empty()) continue;
        nav += "<li><a href=\"" + chapter.href + "\">";
        AppendXmlEscaped(nav, chapter.title, dropped);
        nav += "</a></li>\n";
    }
    nav += "</ol>\n</nav>\n</body>\n</html>\n";
    ok = ok && zip.Add("OEBPS/nav.xhtml", std::move(nav), true);

    // The package document.
    std::string opf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"book-id\" xml:lang=\"" +
                      info.language + "\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
    opf += "<dc:identifier id=\"book-id\">" + BookIdentifier(info, text) + "</dc:identifier>\n<dc:title>";
    AppendXmlEscaped(opf, info.title, dropped);
    opf += "</dc:title>\n";
    if (!info.author.empty()) {
        opf += "<dc:creator>";
        AppendXmlEscaped(opf, info.author, dropped);
        opf += "</dc:creator>\n";
    }
    opf += "<dc:language>" + info.language + "</dc:language>\n";
    for (const std::string& subject : info.subjects) {
        opf += "<dc:subject>";
        AppendXmlEscaped(opf, subject, dropped);
        opf += "</dc:subject>\n";
    }
    opf += "<meta property=\"dcterms:modified\">" + Modified() + "</meta>\n";
    // The older way to name a cover, for reading systems that do not know the cover-image property
    // used in the manifest below.
    if (coverType != nullptr) opf += "<meta name=\"cover\" content=\"cover-image\"/>\n";
    opf += "</metadata>\n<manifest>\n"
           "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
           "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n";
    if (coverType != nullptr) {
        opf += std::string("<item id=\"cover-image\" href=\"cover.") + coverExtension + "\" media-type=\"" +
               coverType + "\" properties=\"cover-image\"/>\n";
        opf += "<item id=\"cover\" href=\"cover.xhtml\" media-type=\"application/xhtml+xml\"/>\n";
    }
    // Continuations are included here and in the spine: a document missing from the spine would
    // drop out of the reading order.
    for (const Document& chapter : chapters)
        opf += "<item id=\"" + chapter.id + "\" href=\"" + chapter.href + "\" media-type=\"application/xhtml+xml\"/>\n";
    opf += "</manifest>\n<spine";
    // Lines of vertical text run from right to left, so the pages must turn that way too.
    if (info.vertical) opf += " page-progression-direction=\"rtl\"";
    opf += ">\n";
    if (coverType != nullptr) opf += "<itemref idref=\"cover\"/>\n";
    for (const Document& chapter : chapters) opf += "<itemref idref=\"" + chapter.id + "\"/>\n";
    opf += "</spine>\n</package>\n";
    ok = ok && zip.Add("OEBPS/content.opf", std::move(opf), true);

    // The archive is written only in Close, so a full disk, for example, shows up here and not in
    // the Add calls.
    if (!ok || !zip.Close()) {
        error = "cannot write " + path + ": " + zip.Error();
        return false;
    }
    if (dropped > 0)
        notes.push_back(std::to_string(dropped) + " character(s) an EPUB cannot hold (control characters) are left out");
    return true;
}

}  // namespace qbkexport
