// qbk text / pictures -- making text books and picture books.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "commands.h"
#include "ombrevix.h"
#include "platform/file_io.h"
#include "platform/language.h"
#include "page_pictures.h"
#include "text_source.h"
#include "export_module.h"
#include "text_import.h"

namespace qbk {
namespace fs = std::filesystem;
namespace {

// The music type stored for a music file: 1 MP3, 2 WMA, 3 MIDI, by extension.
std::optional<int> MusicTypeOf(const std::string& path) {
    // The extension keeps its dot and is raised to capitals before the comparison, so "Song.Mp3"
    // gives ".MP3" and 1. A name without an extension, or with another one, gives nullopt.
    std::string extension = fs::path(path).extension().string();
    // toupper is undefined for negative values, and a byte above 0x7F can be negative as a plain
    // char, hence the unsigned char parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension == ".MP3") return 1;
    if (extension == ".WMA") return 2;
    if (extension == ".MID" || extension == ".MIDI") return 3;
    return std::nullopt;
}

// A UTF-16 argument that may be absent (null for the library).
struct OptionalPath {
    explicit OptionalPath(const std::optional<std::string>& value) {
        if (value) text = U16(*value);
        present = value.has_value();
    }
    // The pointer leads into this object's own text, so the object must outlive the library call
    // it is passed to. An option given with an empty value still yields a pointer, to an empty
    // string; an option left out yields null.
    const char16_t* Get() const { return present ? text.c_str() : nullptr; }
    std::u16string text;
    bool present = false;
};

// Checks that each given input file is readable before the library is asked (its messages
// would otherwise drop the picture silently from the book).
bool InputsReadable(const Options& options, std::initializer_list<const char*> keys) {
    // Options left out are skipped, and the first unreadable file ends the loop. key + 2 steps
    // over the two dashes, so "--cover" is handed on as "cover".
    for (const char* key : keys)
        if (const auto path = options.Value(key); path && !ReadableFile(*path, key + 2)) return false;
    return true;
}

// The inputs named by options, for the clash check.
std::vector<std::string> NamedInputs(const Options& options, std::initializer_list<const char*> keys) {
    std::vector<std::string> inputs;
    for (const char* key : keys)
        if (const auto path = options.Value(key)) inputs.push_back(*path);
    return inputs;
}

// Three outcomes: 0 when no music was asked for, 1 to 3 for a known extension, and nullopt once
// the error has been reported. Callers must test the optional itself and not its value, because 0
// is a good answer.
std::optional<int> MusicTypeFor(const Options& options) {
    const auto music = options.Value("--music");
    if (!music) return 0;
    const auto type = MusicTypeOf(*music);
    if (!type) Fail("--music must be an .mp3, .wma or .mid file: " + *music);
    return type;
}

// The end of a make: the written book put in place, or why there is none.
// The whole file in one read of its size.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    platform::File file;
    if (!file.Open(path, platform::File::Mode::Read)) return false;
    // The size is taken once, before reading, so bytes that another program appends afterwards are
    // not asked for. A negative size or read count means failure and gives false.
    const std::int64_t size = file.Size();
    if (size < 0) return false;
    bytes.assign(static_cast<std::size_t>(size), '\0');
    const std::int64_t read = file.Read(bytes.data(), bytes.size());
    if (read < 0) return false;
    bytes.resize(static_cast<std::size_t>(read));  // a file that shrank meanwhile
    return true;
}

// before is LibraryMessageCount() as it stood ahead of the library call. If the count has risen,
// the library has already said what went wrong and a plain 1 is returned; otherwise Fail supplies
// a message, so the user does not get a silent failure.
int Finish(const char* command, int result, int before) {
    if (result != 1) return LibraryMessageCount() > before ? 1 : Fail(std::string(command) + ": the book was not written");
    return 0;
}

// Each picture that goes into the book as it is must decode: an empty place in the book would
// follow without a word. Prints which one does not and answers false.
bool PicturesDecode(const Options& options, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto path = options.Value(key);
        if (!path) continue;
        const PagePicture picture = PreparePagePicture(*path);
        // The comma throws away the value of Fail and makes the function answer false. States
        // other than Unreadable pass.
        if (picture.state == PagePicture::State::Unreadable)
            return Fail(std::string(key + 2) + " " + *path + ": " + picture.problem), false;
    }
    return true;
}

// Shared by the readability check and the clash check in Text. It includes --music, which is no
// picture, so the decoding check there spells out its four picture options.
constexpr std::initializer_list<const char*> kTextParts = {
    "--cover", "--back-cover", "--background-left", "--background-right", "--music"};

// Makes a text book in three stages: check the options and files, bring the source into a scratch
// file as UTF-16LE, then have TarTxtFile build the book from that file. The checks come first so
// that a wrong option or an unwritable target ends the command before any text is converted.
int Text(const Args& args) {
    Options options(args,
                    {"-o", "--name", "--author", "--font", "--size", "--line-space", "--char-space",
                     "--category", "--cover", "--back-cover", "--background-left",
                     "--background-right", "--music", "--encoding"},
                    {"--vertical", "--lenient", "--force"});
    // Numbers left out stay empty here and get their defaults at the TarTxtFile call: size 24,
    // line space 4, char space 2, category 0.
    const auto size = options.Int("--size", 1, 200), lineSpace = options.Int("--line-space", 0, 200),
               charSpace = options.Int("--char-space", 0, 200), category = options.Int("--category", 0, 255);
    if (const auto answer = Answered(options, kTextCommand)) return *answer;
    if (options.Positional().size() != 1)
        return UsageError(kTextCommand, options.Positional().empty() ? "name the text file" : "name one text file");
    const std::string& source = options.Positional()[0];
    const std::string book = options.ValueOr("-o", DefaultOutput(source, ".qbk"));
    if (!ReadableFile(source) || !InputsReadable(options, kTextParts)) return 1;
    std::vector<std::string> inputs = NamedInputs(options, kTextParts);
    // The text file itself joins the inputs, so that an -o naming the source is caught by the
    // clash check as well as one naming a cover or the music.
    inputs.push_back(source);
    if (!OutputIsNew(book, inputs) || !OutputAllowed(book, options.Has("--force"))) return 1;
    const auto musicType = MusicTypeFor(options);
    if (!musicType) return 1;
    if (!PicturesDecode(options, {"--cover", "--back-cover", "--background-left", "--background-right"}))
        return 1;

    // The library reads UTF-16LE after the mark FF FE the same on every machine.
    ScratchFile utf16(".txt");
    if (!utf16.Valid()) return Fail("cannot create a temporary file");
    platform::File out;
    // Empties the scratch file and writes the two mark bytes. It runs once up front for the
    // streaming path and again before a whole decoded text is written, when a streaming attempt
    // may have left part of its output behind.
    const auto startOver = [&] {
        return out.Open(utf16.Path(), platform::File::Mode::CreateTruncate) && out.WriteAll("\xFF\xFE", 2);
    };
    if (!startOver()) return Fail("cannot write a temporary file");
    // This value stands for streamed text, which is UTF-8 by definition; the other path overwrites
    // it with the name that decoding reports.
    std::string encoding = "UTF-8";
    std::size_t characters = 0, replaced = 0;
    std::optional<std::size_t> nul;
    // Valid UTF-8 (most texts) goes through a part at a time; any other text is decoded whole.
    std::optional<StreamedText> streamed;
    // EPUB, HTML, DOCX, ODT and Markdown manuscripts are read as text first.
    std::optional<qbkexport::ImportedText> imported;
    if (qbkexport::ImportSourceOf(source) != qbkexport::ImportSource::PlainText) {
        if (options.Has("--encoding")) return UsageError(kTextCommand, "--encoding is for plain-text files");
        std::string error;
        // From here on, an engaged imported means that the source is a manuscript. It switches off
        // streaming, selects the bytes to decode, and supplies the title and author.
        imported.emplace();
        if (!ImportTextInModule(source, *imported, error)) return Fail(error);
    }
    // A named encoding must go through DecodeText, so --encoding rules out streaming even if the
    // text happens to be UTF-8.
    if (!options.Has("--encoding") && !imported) {
        platform::File in;
        if (!in.Open(source, platform::File::Mode::Read)) return Fail("cannot read " + source);
        // An empty result is no error: it sends the source to the branch below, which reads the
        // file afresh and decodes it whole.
        streamed = StreamUtf8Text(in, out);
    }
    if (streamed) {
        characters = streamed->units;
        nul = streamed->nul;
    } else {
        std::string bytes;
        if (imported) {
            // The bytes EF BB BF are the UTF-8 mark. With them in front, the imported text is
            // recognised as UTF-8 and not put through the guessing meant for unmarked files.
            bytes = "\xEF\xBB\xBF" + imported->text;
            // Assigning a new string lets go of the buffer, where clear() could keep its capacity.
            // A long manuscript would otherwise sit in memory twice during decoding.
            imported->text = std::string();
        } else if (!ReadWholeFile(source, bytes)) {
            return Fail("cannot read " + source);
        }
        std::string error;
        auto decoded = DecodeText(bytes, imported ? "" : options.ValueOr("--encoding", ""), options.Has("--lenient"), error);
        if (!decoded) return Fail(source + ": " + error);
        bytes = std::string();
        // For a manuscript the closing message names the way it was imported, since the UTF-8 used
        // in between says nothing about the source.
        if (imported) decoded->encoding = imported->via;
        encoding = decoded->encoding;
        replaced = decoded->replaced;
        const std::u16string& text = decoded->text;
        // Counts UTF-16 units, so a character beyond U+FFFF, such as an emoji, adds two to the
        // number reported at the end.
        characters = text.size();
        if (const auto at = text.find(u'\0'); at != std::u16string::npos) nul = at;
        // Little-endian pairs, a large buffer at a time.
        out.Close();
        // The reopening truncates, which matters when a streaming attempt stopped midway: its
        // units would otherwise stand in front of the whole text.
        if (!startOver()) return Fail("cannot write a temporary file");
        std::vector<char> chunk(std::size_t{1} << 20);
        // One chunk holds 1048576 bytes, or 524288 units. A text of 600000 units takes two passes,
        // the second with 75712 units and 151424 bytes. With a NUL found nothing is written, as
        // the command is about to fail.
        for (std::size_t start = 0; start < text.size() && !nul; start += chunk.size() / 2) {
            const std::size_t units = std::min(chunk.size() / 2, text.size() - start);
            for (std::size_t i = 0; i < units; ++i) {
                // Low byte first, by arithmetic and not by copying memory, so the host's byte
                // order has no effect: U+4E2D becomes 2D 4E.
                chunk[2 * i] = static_cast<char>(text[start + i] & 0xFF);
                chunk[2 * i + 1] = static_cast<char>(text[start + i] >> 8);
            }
            if (!out.WriteAll(chunk.data(), 2 * units)) return Fail("cannot write a temporary file");
        }
    }
    // nul is an index from 0 while the message counts from 1, so a NUL at the very start is
    // reported as character 1. Both paths set nul, and this one test serves them.
    if (nul)
        return Fail(source + ": the text holds a NUL character (character " + std::to_string(*nul + 1) +
                    "); the book would end there");
    // The library opens the scratch file by its path, so what was written has to be out of this
    // handle before the call.
    out.Close();

    // A manuscript's own title and author stand in for the options left out.
    const std::string title = imported && !imported->title.empty() ? imported->title : fs::path(source).stem().string();
    // --name wins over the manuscript's title, which wins over the file name without its
    // extension: "notes.txt" with no other name gives "notes".
    const std::u16string name = BookName(options.ValueOr("--name", title));
    const std::u16string author = AuthorName(options.ValueOr("--author", imported ? imported->author : ""));
    const std::u16string font = Text16(options.ValueOr("--font", "SimSun"), "font name");
    const OptionalPath cover(options.Value("--cover")), backCover(options.Value("--back-cover")),
        left(options.Value("--background-left")), right(options.Value("--background-right")),
        music(options.Value("--music"));
    const int traditional = platform::SystemDefaultLanguageId() == platform::kLangTraditionalChinese;
    // Taken after the checks and just before the call, so that a higher count afterwards can be
    // laid to TarTxtFile alone.
    const int before = LibraryMessageCount();
    // Display mode 1 lays the text out in horizontal lines read left to right (read direction
    // 1), 0 in vertical columns read right to left (read direction 0).
    // The library writes the book beside its place and puts it there only when it is whole.
    const int result = TarTxtFile(U16(utf16.Path()).c_str(), U16(book).c_str(), name.c_str(),
                                  author.c_str(), font.c_str(), category.value_or(0),
                                  options.Has("--vertical") ? 0 : 1, options.Has("--vertical") ? 0 : 1, size.value_or(24), traditional,
                                  lineSpace.value_or(4), charSpace.value_or(2), cover.Get(),
                                  backCover.Get(), left.Get(), right.Get(), *musicType, music.Get());
    // Success together with new messages means that the book exists but something was left out of
    // it. Finish returns 0 in that case, so the fact is kept here for the end of the function.
    const bool partsMissing = result == 1 && LibraryMessageCount() > before;
    if (const int status = Finish("text", result, before); status != 0) return status;
    std::fprintf(stderr, "qbk: read %s as %s, %zu characters; wrote %s\n", Shown(source).c_str(),
                 encoding.c_str(), characters, Shown(book).c_str());
    if (replaced > 0)
        std::fprintf(stderr, "qbk: %zu undecodable byte sequence(s) read as U+FFFD\n", replaced);
    // Comes after the summary on purpose: the user learns that the book was written and still gets
    // a failure report, which a script can notice.
    if (partsMissing) return Fail("text: " + book + " was written without some of its pictures or music");
    return 0;
}

// Judges by extension alone, without regard to case. Whether the content is a picture shows later,
// when Pictures decodes it.
bool IsPicture(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : {".jpg", ".jpeg", ".bmp", ".gif", ".png", ".tif", ".tiff", ".webp"})
        if (extension == known) return true;
    return false;
}

// "page2" before "page10", "a" beside "A": runs of digits compare by value, letters without
// regard to case.
bool NaturalLess(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Digits compare as a number when both names have one at this point; a digit against a
        // letter falls to the plain comparison below.
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::string da = a.substr(i, ei - i), db = b.substr(j, ej - j);
            // Leading zeros are dropped so that "007" equals "7". For a run of zeros the search
            // gives npos, which min turns into the length, leaving an empty string as the value
            // zero.
            da.erase(0, std::min(da.find_first_not_of('0'), da.size()));
            db.erase(0, std::min(db.find_first_not_of('0'), db.size()));
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare as text. "2" against "10" is decided by 1 < 2. No conversion to an integer
            // takes place, so very long runs cannot overflow.
            if (da.size() != db.size()) return da.size() < db.size();
            if (da != db) return da < db;
            i = ei, j = ej;
        } else {
            if (lower(a[i]) != lower(b[j])) return lower(a[i]) < lower(b[j]);
            ++i, ++j;
        }
    }
    // One name has run out here, and the one with less left comes first: "page" before "page2".
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    // Also settles names that differ only in leading zeros: "page02" comes before "page2".
    // Distinct names therefore do not count as equal, and the sorted order does not depend on how
    // the folder was listed.
    return a < b;  // names differing only in case keep one order
}

// The pictures named on the command line, folders read in the chosen order. Hidden files,
// subfolders and files that are not pictures are left out with one notice per folder.
std::optional<std::vector<std::string>> CollectPictures(const Options& options, const std::string& order) {
    // A cover lying in the same folder as the pages is kept from appearing again as a page. This
    // applies to folder contents; a file named on the command line goes in even if it is the cover
    // too.
    const auto isCoverFile = [&](const fs::path& path) {
        for (const char* key : {"--cover", "--back-cover"})
            if (const auto cover = options.Value(key); cover && SameFile(*cover, path.string())) return true;
        return false;
    };
    std::vector<std::string> pictures;
    for (const std::string& input : options.Positional()) {
        std::error_code error;
        if (fs::is_directory(input, error)) {
            std::vector<std::string> found;
            int folders = 0, others = 0;
            // With the error code, a folder that cannot be opened gives an empty loop instead of
            // an exception, and the test after the loop reports it.
            for (const auto& entry : fs::directory_iterator(input, error)) {
                const fs::path& path = entry.path();
                // Skipped ahead of the counters, so hidden entries do not show up in the numbers
                // of the notice.
                if (path.filename().string().front() == '.') continue;  // hidden, or "._9.jpg" of a Mac
                if (entry.is_directory(error)) ++folders;
                else if (!entry.is_regular_file(error) || !IsPicture(path)) ++others;
                else if (!isCoverFile(path)) found.push_back(path.string());
            }
            if (error) return Fail("cannot read the folder " + input + ": " + error.message()), std::nullopt;
            if (folders + others > 0)
                std::fprintf(stderr, "qbk: %s: left out %d subfolder(s) and %d file(s) that are not pictures\n",
                             Shown(input).c_str(), folders, others);
            // File names alone are compared, since the folder part is the same throughout. With
            // --order name the comparison is by bytes: "page10" precedes "page2" and capitals
            // precede small letters.
            std::sort(found.begin(), found.end(), [&](const std::string& a, const std::string& b) {
                const std::string fa = fs::path(a).filename().string(), fb = fs::path(b).filename().string();
                return order == "natural" ? NaturalLess(fa, fb) : fa < fb;
            });
            // Sorting stays within one folder, and the inputs keep their order from the command
            // line: for "b a" the pages of b come first.
            pictures.insert(pictures.end(), found.begin(), found.end());
        } else if (!ReadableFile(input)) {
            return std::nullopt;
        } else {
            // A file named outright is not held to the extension list; decoding decides whether it
            // can be used.
            pictures.push_back(input);
        }
    }
    return pictures;
}

// Makes a picture book: gather the pictures, decode them one by one, then hand the usable paths to
// the library in order. What can be refused from the options and file names is refused before the
// decoding of pages, the slow part.
int Pictures(const Args& args) {
    Options options(args, {"-o", "--name", "--author", "--category", "--cover", "--back-cover",
                           "--music", "--order"},
                    {"--right-to-left", "--strict", "--force"});
    const auto category = options.Int("--category", 0, 255);
    if (const auto answer = Answered(options, kPicturesCommand)) return *answer;
    const std::string order = options.ValueOr("--order", "natural");
    if (options.Positional().empty()) return UsageError(kPicturesCommand, "name a folder or pictures");
    if (order != "name" && order != "natural")
        return UsageError(kPicturesCommand, "--order is name or natural, not " + order);
    // Relies on the test above that at least one input was given, as the first one lends the book
    // its name.
    const std::string book = options.ValueOr("-o", DefaultOutput(options.Positional()[0], ".qbk"));
    if (!InputsReadable(options, {"--cover", "--back-cover", "--music"})) return 1;
    const auto musicType = MusicTypeFor(options);
    if (!musicType) return 1;
    if (!PicturesDecode(options, {"--cover", "--back-cover"})) return 1;

    const auto collected = CollectPictures(options, order);
    if (!collected) return 1;
    std::vector<std::string> inputs = NamedInputs(options, {"--cover", "--back-cover", "--music"});
    // Pictures found in folders count as inputs too, which is why the clash check has to wait
    // until the collecting is done.
    inputs.insert(inputs.end(), collected->begin(), collected->end());
    if (!OutputIsNew(book, inputs) || !OutputAllowed(book, options.Has("--force"))) return 1;

    // Each picture is decoded first: what does not decode is named and left out (or stops the
    // book with --strict); what the device cannot show goes in as JPEG.
    std::vector<std::string> pictures;
    // pictures holds nothing but paths, so the scratch files behind them are owned here until the
    // function returns, past the last library call. They are not to be released inside the loop.
    std::vector<std::unique_ptr<ScratchFile>> converted;
    int skipped = 0;
    for (const std::string& picture : *collected) {
        const PagePicture page = PreparePagePicture(picture);
        if (page.state == PagePicture::State::Unreadable) {
            if (options.Has("--strict")) return Fail(picture + ": " + page.problem);
            std::fprintf(stderr, "qbk: %s: %s; left out\n", Shown(picture).c_str(), Shown(page.problem).c_str());
            ++skipped;
            continue;
        }
        if (page.state == PagePicture::State::AsIs) {
            pictures.push_back(picture);
            continue;
        }
        auto scratch = std::make_unique<ScratchFile>(".jpg");
        if (!scratch->Valid() || !WritePicture(scratch->Path(), page.jpeg))
            return Fail("cannot write a temporary file");
        pictures.push_back(scratch->Path());
        // The move leaves scratch null, so its path must be taken before this line.
        converted.push_back(std::move(scratch));
    }
    // Also reached when files were found but none of them decoded, not just for an empty folder.
    if (pictures.empty()) return Fail("pictures: no pictures found");
    if (!converted.empty())
        std::fprintf(stderr, "qbk: %zu picture(s) converted to JPEG (PNG, GIF, TIFF, WebP, or under 1024 bytes)\n",
                     converted.size());

    const int before = LibraryMessageCount();
    // The library gathers the pictures between calls: StartTarJpg begins a list, AddJpgFile
    // extends it, TarJpg writes the book from it. StartTarJpg is called again after a failed
    // addition and after TarJpg, so that no list is left standing.
    StartTarJpg();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (AddJpgFile(U16(pictures[i]).c_str()) != 1) return StartTarJpg(), 1;
        Progress("adding pictures", i + 1, pictures.size());
    }
    const std::u16string name = BookName(options.ValueOr("--name", "")),
                         author = AuthorName(options.ValueOr("--author", ""));
    const OptionalPath cover(options.Value("--cover")), backCover(options.Value("--back-cover")),
        music(options.Value("--music"));
    // The author comes before the name here, the reverse of TarTxtFile. Both are char16_t
    // pointers, so the compiler would accept them swapped.
    const int result = TarJpg(U16(book).c_str(), author.c_str(), name.c_str(), cover.Get(),
                              backCover.Get(), category.value_or(0),
                              options.Has("--right-to-left") ? 0 : 1, *musicType, music.Get());
    StartTarJpg();
    const bool partsMissing = result == 1 && LibraryMessageCount() > before;
    if (const int status = Finish("pictures", result, before); status != 0) return status;
    // The count is of pictures that went in: 12 found with 2 undecodable prints "10 pictures, 2
    // left out". The temporary string behind c_str() lives until the end of the whole call, long
    // enough for fprintf.
    std::fprintf(stderr, "qbk: wrote %s: %zu pictures%s\n", Shown(book).c_str(), pictures.size(),
                 skipped > 0 ? (", " + std::to_string(skipped) + " left out").c_str() : "");
    if (partsMissing) return Fail("pictures: " + book + " was written without its cover, back cover or music");
    return 0;
}

}  // namespace

// The figures in the help are plain text, so a change to a range or default in Text has to be
// repeated here by hand.
const Command kTextCommand = {
    "text", "make a text book from a plain-text file, an EPUB, or a DOCX, ODT, HTML or Markdown file",
    "qbk text TXT [-o BOOK] [--name NAME] [--author AUTHOR] [--category 0-255]\n"
    "         [--font FAMILY] [--size 1-200] [--line-space N] [--char-space N] [--vertical]\n"
    "         [--cover JPG] [--back-cover JPG] [--background-left JPG --background-right JPG]\n"
    "         [--music MP3|WMA|MID] [--encoding NAME] [--lenient] [--force]\n"
    "  The encoding is detected: UTF-16 or UTF-8 with a mark, UTF-8, else GB18030 (GBK), Big5\n"
    "  or windows-1252, as the text reads (the system language decides between two equally\n"
    "  good Chinese readings); --encoding names one (an iconv name such as GB18030, BIG5,\n"
    "  CP1252). A byte the encoding cannot read stops with its place; --lenient reads it as\n"
    "  U+FFFD and says how many there were. BOOK defaults to TXT with the extension .qbk.\n"
    "  Defaults: font SimSun, size 24, line space 4, char space 2, horizontal lines\n"
    "  (--vertical: columns read right to left). Pictures that do not decode are refused.\n"
    "  A read-only BOOK is replaced only with --force. Options also take the form --name=VALUE.\n"
    "  An .epub is read in its reading order, an .html/.htm/.xhtml as it stands, a .docx, .odt\n"
    "  or .md through pandoc (Debian package pandoc): paragraphs and headings become lines, and\n"
    "  the document's title and author stand in for --name and --author.",
    Text};

// The extensions listed here mirror those in IsPicture, and both need the same change when a
// format is added.
const Command kPicturesCommand = {
    "pictures", "make a picture book from folders or lists of pictures",
    "qbk pictures DIR|FILE... [-o BOOK] [--name NAME] [--author AUTHOR] [--category 0-255]\n"
    "         [--cover JPG] [--back-cover JPG] [--music MP3|WMA|MID] [--order name|natural]\n"
    "         [--right-to-left] [--strict] [--force]\n"
    "  Pictures of a folder (.jpg .jpeg .bmp .png .gif .tif .tiff .webp) are taken in natural\n"
    "  order (page2 before page10, case aside) unless --order name; hidden files are left out.\n"
    "  Each picture is decoded first: one that does not decode is named and left out (--strict:\n"
    "  stops the book). PNG, GIF, TIFF and WebP pictures, and files under 1024 bytes, go in as\n"
    "  JPEG. A cover that does not decode is refused. BOOK defaults to the first DIR or FILE\n"
    "  with the extension .qbk; a read-only BOOK is replaced only with --force.",
    Pictures};

}  // namespace qbk
