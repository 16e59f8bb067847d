/*
 * Exports a book from the container library as an EPUB, CBZ, PDF or SWF. ExportBook checks the
 * request, admits just the formats that fit the book's material type and gives the matching writer
 * a PendingFile path, which is committed after the writer succeeds. The EPUB, CBZ and PDF writers
 * first unpack text or pictures into a ScratchFolder that lasts as long as the writer runs.
 * Failures come back as false with the reason in ExportResult.error. FactsOf, TextLanguage and
 * CategoryNames supply the title, author, language and subjects written along with the content.
 */
#include "book_export.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "chapters.h"
#include "epub.h"
#include "pending_file.h"
#include "platform/chinese_convert.h"
#include "platform/codepage.h"
#include "platform/language.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "xhtml_text.h"

namespace qbkexport {
namespace fs = std::filesystem;
namespace {

constexpr int kMaterialPictures = 2, kMaterialText = 3, kMaterialSingleFile = 4;

std::u16string U16(const std::string& text) { return platform::Utf8ToUtf16(text); }

const char* KindName(int material) {
    switch (material) {
        case kMaterialPictures: return "a picture book or magazine";
        case kMaterialText: return "a text book";
        case kMaterialSingleFile: return "a Flash book";
        default: return "a book of unknown kind";
    }
}

// A private scratch folder, removed with everything in it.
class ScratchFolder {
public:
    // On failure path_ stays empty, and File would then give names in the root folder, so callers
    // check Valid first.
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qbk-export-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    // Pass the object by reference: a copy would hold the same path and remove the folder when
    // destroyed.
    ~ScratchFolder() {
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    bool Valid() const { return !path_.empty(); }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

bool ReadAll(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// size is the room in characters that get may fill, with one more kept for the closing zero. With
// no zero found, find gives npos and min falls back to size. Failure and an empty value look the
// same to the caller.
std::string BookString(int (*get)(const char16_t*, char16_t*), const std::u16string& book, std::size_t size) {
    std::u16string buffer(size + 1, u'\0');
    if (get(book.c_str(), buffer.data()) != 1) return {};
    buffer.resize(std::min(buffer.find(u'\0'), size));
    return platform::Utf16ToUtf8(buffer);
}

// Goes by the leading bytes, as the unpacked pictures have names without a telling extension.
// Bytes past the end read as 0, so a head that is too short fails the test, and an unknown one is
// called .jpg.
const char* PictureExtension(const std::string& bytes) {
    const auto at = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
    if (at(0) == 0xFF && at(1) == 0xD8) return ".jpg";
    if (at(0) == 0x89 && at(1) == 'P' && at(2) == 'N' && at(3) == 'G') return ".png";
    if (at(0) == 'G' && at(1) == 'I' && at(2) == 'F') return ".gif";
    if (at(0) == 'B' && at(1) == 'M') return ".bmp";
    return ".jpg";
}

// An empty folder means the folder of the running program. The library is not closed after
// loading, as the returned function calls into it later.
PdfWriter LoadPdfModule(const std::string& folder, std::string& error) {
    fs::path where = folder;
    if (where.empty()) {
        std::error_code code;
        where = fs::read_symlink("/proc/self/exe", code).parent_path();
    }
    const std::string module = (where / "libqbkexportpdf.so").string();
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = int (*)(const char* const*, int, const char*, const char*, const char*, char*, int);
    // Static, so the lambda below reaches it without a capture; each call of LoadPdfModule sets it
    // anew.
    static Entry entry = nullptr;
    entry = handle != nullptr ? reinterpret_cast<Entry>(::dlsym(handle, "QbkWritePicturePdf")) : nullptr;
    if (entry == nullptr) {
        error = "the PDF writer " + module + " cannot be loaded";
        return nullptr;
    }
    return [](const std::vector<std::string>& pictures, const std::string& path, const std::string& title,
              const std::string& author, std::string& problem) {
        std::vector<const char*> list;
        for (const std::string& picture : pictures) list.push_back(picture.c_str());
        char message[512] = {};
        if (entry(list.data(), static_cast<int>(list.size()), path.c_str(), title.c_str(), author.c_str(),
                  message, sizeof(message)) == 1)
            return true;
        problem = message;
        return false;
    };
}

struct BookFacts {
    std::string title, author;
    int bookType = 0;
};

// The title falls back from the book's own name to the file name without its extension, then to
// "Untitled", so it is not empty. An unset bookType stays 0, which CategoryNames takes as no
// category.
BookFacts FactsOf(const ContainerApi& api, const std::u16string& book, const std::string& path) {
    BookFacts facts;
    facts.title = BookString(api.GetBookName, book, 100);
    facts.author = BookString(api.GetAutorName, book, 40);
    api.GetBookType(book.c_str(), &facts.bookType);
    if (facts.title.empty()) facts.title = fs::path(path).stem().string();
    if (facts.title.empty()) facts.title = "Untitled";
    return facts;
}

// --- Text book -> EPUB

bool ExportEpub(const ContainerApi& api, const ExportRequest& request, const std::u16string& book,
                const std::string& target, ExportResult& result) {
    ScratchFolder scratch;
    if (!scratch.Valid()) {
        result.error = "cannot create a temporary folder";
        return false;
    }
    // For a text book this number is the length to fetch; PicturePages uses the same call as a
    // picture count.
    const int length = api.GetFileStatic(book.c_str());
    const std::string textFile = scratch.File("text");
    std::string bytes;
    // The order counts: a length must be known before the text is unpacked to textFile, and the
    // file must be written before ReadAll opens it.
    if (length <= 0 || api.NewGetData(book.c_str(), U16(textFile).c_str(), 0, length) <= 0 || !ReadAll(textFile, bytes)) {
        result.error = request.book + ": the text cannot be read (the book is damaged)";
        return false;
    }
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Pairs are low byte first, so 2D 4E becomes 4E2D; a last odd byte is left out and a zero unit
    // ends the text.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {  // after the mark FF FE
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                    static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit == 0) break;
        text.push_back(unit);
    }
    bytes = std::string();

    const BookFacts facts = FactsOf(api, book, request.book);
    EpubBookInfo info;
    info.title = facts.title;
    info.author = facts.author;
    info.language = TextLanguage(text);
    info.subjects = CategoryNames(request.categoryFolder, facts.bookType);
    info.fontName = BookString(api.GetFontName, book, 50);
    api.GetFontSize(book.c_str(), &info.fontSize);
    api.GetLineSpace(book.c_str(), &info.lineSpace);
    api.GetCharacterSpace(book.c_str(), &info.characterSpace);
    // Display mode 0 stands for vertical text.
    info.vertical = api.GetDispMode(book.c_str()) == 0;
    const std::string cover = scratch.File("cover");
    if (api.GetCoverImage(book.c_str(), U16(cover).c_str()) == 1 && fs::exists(cover)) info.coverPath = cover;

    const ChapteredText chaptered = SplitChapters(platform::Utf16ToUtf8(text));
    text = std::u16string();
    result.chapters = chaptered.chapters.size();
    if (!WriteEpub(target, info, chaptered, result.notes, result.error)) return false;

    // What an EPUB cannot carry is said once.
    std::vector<std::string> left;
    if (api.GetMusicLen(book.c_str()) > 0) left.push_back("the background music");
    const std::string back = scratch.File("back");
    if (api.GetBackCoverImage(book.c_str(), U16(back).c_str()) == 1 && fs::exists(back)) left.push_back("the back cover");
    const std::string bgLeft = scratch.File("bg-left"), bgRight = scratch.File("bg-right");
    if (api.GetBackgroundImage(book.c_str(), U16(bgLeft).c_str(), U16(bgRight).c_str()) == 1) left.push_back("the background picture");
    if (!left.empty()) {
        std::string note = "left out (an EPUB book has no place for it): ";
        for (std::size_t i = 0; i < left.size(); ++i) note += (i > 0 ? ", " : "") + left[i];
        result.notes.push_back(note);
    }
    return true;
}

// --- Picture book -> CBZ / PDF

struct Page {
    std::string path, kind;  // kind: "FrontCover", "BackCover" or empty for a story page
};

// Unpacks the pictures into scratch and lists them in reading order: front cover, story pages,
// back cover. The list holds paths, so scratch must outlive its use. A missing cover is passed
// over, but a missing story page fails the export.
bool PicturePages(const ContainerApi& api, const ExportRequest& request, const std::u16string& book,
                  const ScratchFolder& scratch, std::vector<Page>& pages, ExportResult& result) {
    const int count = api.GetFileStatic(book.c_str());
    if (count <= 0 || api.GetData(book.c_str(), U16(scratch.Path() + "/").c_str(), 0, count) != 1) {
        result.error = request.book + ": the pictures cannot be read (the book is damaged)";
        return false;
    }
    const std::string cover = scratch.File("cover"), back = scratch.File("back");
    std::error_code code;
    // file_size returns the largest value on an error, which would pass the > 0 test, so code is
    // checked as well; an empty file is no cover.
    if (api.GetCoverImage(book.c_str(), U16(cover).c_str()) == 1 && fs::file_size(cover, code) > 0 && !code)
        pages.push_back({cover, "FrontCover"});
    for (int i = 0; i < count; ++i) {
        const std::string page = scratch.File("~TolvoSwap" + std::to_string(i) + ".swp");
        if (!fs::exists(page)) {
            result.error = request.book + ": picture " + std::to_string(i + 1) + " of " + std::to_string(count) +
                           " cannot be read (the book is damaged)";
            return false;
        }
        pages.push_back({page, ""});
    }
    if (api.GetBackCoverImage(book.c_str(), U16(back).c_str()) == 1 && fs::file_size(back, code) > 0 && !code)
        pages.push_back({back, "BackCover"});
    return true;
}

bool ExportCbz(const ContainerApi& api, const ExportRequest& request, const std::u16string& book,
               const std::string& target, ExportResult& result) {
    // Must outlive zip_close, which is when libzip reads the picture files.
    ScratchFolder scratch;
    if (!scratch.Valid()) {
        result.error = "cannot create a temporary folder";
        return false;
    }
    std::vector<Page> pages;
    if (!PicturePages(api, request, book, scratch, pages, result)) return false;
    const BookFacts facts = FactsOf(api, book, request.book);

    int code = 0;
    zip_t* zip = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (zip == nullptr) {
        result.error = "cannot create " + target;
        return false;
    }
    // Four digits at least, more from 10000 pages on, so that names sort in page order.
    const int digits = std::max<int>(4, static_cast<int>(std::to_string(pages.size()).size()));
    std::string info = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<ComicInfo xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n  <Title>";
    std::size_t dropped = 0;
    AppendXmlEscaped(info, facts.title, dropped);
    info += "</Title>\n";
    if (!facts.author.empty()) {
        info += "  <Writer>";
        AppendXmlEscaped(info, facts.author, dropped);
        info += "</Writer>\n";
    }
    const std::vector<std::string> genres = CategoryNames(request.categoryFolder, facts.bookType);
    if (!genres.empty()) {
        std::string joined;
        for (const std::string& genre : genres) joined += (joined.empty() ? "" : ", ") + genre;
        info += "  <Genre>";
        AppendXmlEscaped(info, joined, dropped);
        info += "</Genre>\n";
    }
    info += "  <PageCount>" + std::to_string(pages.size()) + "</PageCount>\n";
    if (api.GetReadDirection(book.c_str()) == 0) info += "  <Manga>YesAndRightToLeft</Manga>\n";
    info += "  <Pages>\n";
    // Image is the position among the pictures from 0, not the number in the file name: without a
    // front cover, image 0 is 0001.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        info += "    <Page Image=\"" + std::to_string(i) + "\"";
        if (!pages[i].kind.empty()) info += " Type=\"" + pages[i].kind + "\"";
        info += "/>\n";
    }
    info += "  </Pages>\n</ComicInfo>\n";

    bool ok = true;
    // After the first failure ok stays false and later calls do nothing. A source belongs to the
    // archive once zip_file_add succeeds, so it is freed here just when adding fails.
    const auto add = [&](const std::string& name, zip_source_t* source, bool compress) {
        if (!ok) return;
        const zip_int64_t index = source == nullptr ? -1 : zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            if (source != nullptr) zip_source_free(source);
            ok = false;
            return;
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    };
    // The last 0 leaves info owned by this function; libzip reads it at zip_close, so it must not
    // change or go before then.
    add("ComicInfo.xml", zip_source_buffer(zip, info.data(), info.size(), 0), true);
    // Page n is named n whether or not a cover comes first (as 0000-cover).
    const std::size_t first = !pages.empty() && pages.front().kind == "FrontCover" ? 0 : 1;
    for (std::size_t i = 0; i < pages.size() && ok; ++i) {
        char head[4] = {};
        std::ifstream(pages[i].path, std::ios::binary).read(head, sizeof(head));
        std::string name = std::to_string(i + first);
        // Page 7 with four digits gets three zeros, 0007; min keeps the subtraction from wrapping
        // below zero.
        name.insert(0, static_cast<std::size_t>(digits) - std::min<std::size_t>(name.size(), digits), '0');
        if (pages[i].kind == "FrontCover") name += "-cover";
        if (pages[i].kind == "BackCover") name += "-back-cover";
        // Pictures are compressed already: stored as they are.
        add(name + PictureExtension(std::string(head, sizeof(head))), zip_source_file(zip, pages[i].path.c_str(), 0, -1), false);
    }
    // zip_close does the reading and writing, so an unreadable picture or a full disk shows up
    // here. It is skipped when adding failed. Either way the archive is still open, so the message
    // is taken first and zip_discard then frees it.
    if (!ok || zip_close(zip) != 0) {
        result.error = "cannot write " + target + ": " + zip_strerror(zip);
        zip_discard(zip);
        return false;
    }
    result.pages = pages.size();
    if (request.progress) request.progress(pages.size(), pages.size());
    return true;
}

bool ExportPdf(const ContainerApi& api, const ExportRequest& request, const std::u16string& book,
               const std::string& target, ExportResult& result) {
    // A writer in the request takes precedence over the module. The module is loaded first, so its
    // absence ends the export before any picture is unpacked.
    PdfWriter writer = request.pdfWriter;
    if (writer == nullptr && (writer = LoadPdfModule(request.moduleFolder, result.error)) == nullptr) return false;
    ScratchFolder scratch;
    if (!scratch.Valid()) {
        result.error = "cannot create a temporary folder";
        return false;
    }
    std::vector<Page> pages;
    if (!PicturePages(api, request, book, scratch, pages, result)) return false;
    const BookFacts facts = FactsOf(api, book, request.book);
    std::vector<std::string> paths;
    for (const Page& page : pages) paths.push_back(page.path);
    if (!writer(paths, target, facts.title, facts.author, result.error)) return false;
    result.pages = pages.size();
    if (request.progress) request.progress(pages.size(), pages.size());
    return true;
}

}  // namespace

// result.ok is set at the very end, after the commit, so each earlier return carries an error
// instead.
ExportResult ExportBook(const ContainerApi& api, const ExportRequest& request) {
    ExportResult result;
    if (!api.Complete()) {
        result.error = "the container library's exports are not all there";
        return result;
    }
    const std::u16string book = U16(request.book);
    int material = 0;
    if (api.GetMatType(book.c_str(), &material) != 1) {
        result.error = request.book + " cannot be read as a book";
        return result;
    }
    const std::vector<ExportFormat> fitting = FormatsFor(material);
    if (std::find(fitting.begin(), fitting.end(), request.format) == fitting.end()) {
        result.error = request.book + " is " + KindName(material) + ": it goes out as " +
                       (fitting.empty() ? std::string("nothing") : FormatList(fitting)) + ", not as " +
                       FormatName(request.format);
        return result;
    }
    std::error_code code;
    // Compares the files themselves, so a link or another spelling of the path is caught too. If
    // the output does not exist the call returns false, which lets the export go on.
    if (fs::equivalent(request.book, request.output, code)) {
        result.error = "the output " + request.output + " is the book itself; name another";
        return result;
    }
    // symlink_status does not follow links, so a link to a missing file also counts as existing.
    if (!request.replace && fs::exists(fs::symlink_status(request.output, code))) {
        result.error = request.output + " exists and is kept";
        return result;
    }
    PendingFile pending(request.output, request.replace);
    if (!pending.Valid()) {
        result.error = pending.Error();
        return result;
    }
    bool written = false;
    switch (request.format) {
        case ExportFormat::Epub: written = ExportEpub(api, request, book, pending.Path(), result); break;
        case ExportFormat::Cbz: written = ExportCbz(api, request, book, pending.Path(), result); break;
        case ExportFormat::Pdf: written = ExportPdf(api, request, book, pending.Path(), result); break;
        case ExportFormat::Swf:
            written = api.UnTarSingleFile(book.c_str(), U16(pending.Path()).c_str()) == 1;
            if (!written) result.error = request.book + ": the movie cannot be unpacked (the book is damaged)";
            break;
    }
    if (!written) {
        // A writer can fail without a message, such as a PDF writer that gives an empty one.
        if (result.error.empty()) result.error = "cannot write " + request.output;
        return result;
    }
    if (!pending.Commit()) {
        result.error = pending.Error();
        return result;
    }
    result.ok = true;
    return result;
}

// Counts letters by script in the first 65536 units and decides in a fixed order: Japanese,
// Korean, English, then the two Chinese forms. Japanese comes first as its text mixes Chinese
// characters with kana, which Chinese text lacks. Other scripts are not counted, and a text with
// no counted letters is "en".
std::string TextLanguage(std::u16string_view text) {
    std::size_t han = 0, kana = 0, hangul = 0, latin = 0;
    std::u16string sample;
    for (std::size_t i = 0; i < text.size() && i < 65536; ++i) {
        const char16_t c = text[i];
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) ++latin;
        else if (c >= 0x3040 && c <= 0x30FF) ++kana;
        else if (c >= 0xAC00 && c <= 0xD7A3) ++hangul;
        else if (c >= 0x4E00 && c <= 0x9FFF) {
            ++han;
            if (sample.size() < 4096) sample.push_back(c);
        }
    }
    // Kana must reach a quarter of the Chinese characters and half of the Latin letters: 100
    // Chinese characters need 25 kana, as 24 * 4 = 96 falls short.
    if (kana > 0 && kana * 4 >= han && kana >= latin / 2) return "ja";
    if (hangul > latin && hangul > han) return "ko";
    // A Chinese character counts as about three letters of an alphabet.
    if (han == 0 || han * 3 < latin) return "en";
    // A character that simplifying changes is a traditional form, and one that the opposite
    // conversion changes is a simplified one; a character the same in both counts for neither. The
    // comparison goes by position, so it relies on conversions that keep one unit per character. A
    // tie gives zh-CN.
    const std::u16string simplified = platform::ToSimplifiedChinese(sample);
    const std::u16string traditional = platform::ToTraditionalChinese(sample);
    std::size_t traditionalOnes = 0, simplifiedOnes = 0;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        if (i < simplified.size() && simplified[i] != sample[i]) ++traditionalOnes;
        if (i < traditional.size() && traditional[i] != sample[i]) ++simplifiedOnes;
    }
    return traditionalOnes > simplifiedOnes ? "zh-TW" : "zh-CN";
}

// Returns the first-level name and then the second-level one, leaving out an empty one; no folder,
// no file or no match gives an empty list.
std::vector<std::string> CategoryNames(const std::string& folder, int bookType) {
    if (folder.empty() || bookType <= 0) return {};
    const std::uint16_t language = platform::SystemDefaultLanguageId();
    const char* file = language == platform::kLangTraditionalChinese ? "BookSort_Big.ini"
                       : language == platform::kLangSimplifiedChinese ? "BookSort_GB.ini"
                                                                      : "BookSort_En.ini";
    const platform::ProfileFile profile(fs::path(folder) / file, platform::LegacyCodePageOf(language));
    if (!profile.Exists()) return {};
    // The book holds the low byte of the second-level category: a whole match first.
    for (const bool whole : {true, false}) {
        for (const std::u16string& section : profile.Sections()) {
            for (const std::u16string& key : profile.Keys(section)) {
                // This key names the section itself and is not a category number.
                if (platform::ProfileNamesEqual(key, u"Class_one_Name")) continue;
                const auto id = platform::ParseProfileInteger(key);
                // A key 258 is hex 102, with low byte 2: it matches book type 2 in the second
                // pass, after no key in any section equalled 2.
                if (!id || (whole ? *id != bookType : (*id & 0xFF) != bookType)) continue;
                std::vector<std::string> names;
                const std::u16string first = profile.ReadString(section, u"Class_one_Name");
                if (!first.empty()) names.push_back(platform::Utf16ToUtf8(first));
                const std::u16string second = profile.ReadString(section, key);
                if (!second.empty()) names.push_back(platform::Utf16ToUtf8(second));
                return names;
            }
        }
    }
    return {};
}

}  // namespace qbkexport
