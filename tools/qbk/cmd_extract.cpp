// qbk extract -- taking a book apart.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "book_facts.h"
#include "commands.h"
#include "ombrevix.h"

namespace qbk {
namespace fs = std::filesystem;
namespace {

// The extension a picture's first bytes call for.
const char* PictureExtension(const fs::path& path) {
    // Zeroed, so a file that is missing or shorter than a signature matches none of the tests and
    // gets ".bin".
    unsigned char magic[4] = {};
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(magic), sizeof(magic));
    if (magic[0] == 0xFF && magic[1] == 0xD8) return ".jpg";
    if (magic[0] == 'B' && magic[1] == 'M') return ".bmp";
    if (magic[0] == 'G' && magic[1] == 'I' && magic[2] == 'F') return ".gif";
    if (magic[0] == 0x89 && magic[1] == 'P' && magic[2] == 'N' && magic[3] == 'G') return ".png";
    return ".bin";
}

// The text of a text book as UTF-8.
bool ExtractText(const std::string& book, int contentLength, const fs::path& target) {
    // The library delivers the text into a file, so it passes through a scratch file in UTF-16
    // that is removed when this function returns. Validity is tested first, so the library is
    // never called with an empty scratch path.
    ScratchFile utf16(".txt");
    if (!utf16.Valid() || NewGetData(U16(book).c_str(), U16(utf16.Path()).c_str(), 0, contentLength) <= 0)
        return false;
    std::ifstream in(utf16.Path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::u16string text;
    // Each pair is joined low byte first: 41 00 becomes 0x0041, "A". The test on i + 1 drops an
    // odd last byte and lets a file with nothing after the mark give an empty text.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)  // after the mark FF FE
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8));
    std::ofstream(target, std::ios::binary) << U8(text);
    return true;
}

// The pictures of a picture book, named page-0001.jpg ... in reading order.
int ExtractPictures(const std::string& book, int count, const fs::path& dir) {
    const std::u16string folder = U16(dir.string() + "/");
    int written = 0;
    for (int i = 0; i < count; ++i) {
        // Pictures are fetched one at a time, from index i with a count of 1. The first failure
        // ends the loop, and the pages renamed so far stay in the folder and in the returned
        // count.
        if (GetData(U16(book).c_str(), folder.c_str(), i, 1) != 1) break;
        // The name under which GetData leaves picture i in the folder. It has to match the
        // library's naming exactly, or each picture is passed over as absent.
        const fs::path scratch = dir / ("~TolvoSwap" + std::to_string(i) + ".swp");
        if (!fs::exists(scratch)) continue;
        char name[32];
        // The number comes from the index and not from written, so index 0 is page-0001 and a
        // skipped picture does not shift the numbers after it.
        std::snprintf(name, sizeof(name), "page-%04d", i + 1);
        // The extension is worked out from the scratch file's bytes before the rename moves it
        // away.
        fs::rename(scratch, dir / (std::string(name) + PictureExtension(scratch)));
        ++written;
        Progress("extracting pictures", static_cast<std::size_t>(i + 1), static_cast<std::size_t>(count));
    }
    return written;
}

int Extract(const Args& args) {
    Options options(args, {"-d"}, {"--force"});
    if (const auto answer = Answered(options, kExtractCommand)) return *answer;
    if (options.Positional().size() != 1) return UsageError(kExtractCommand, "name one book");
    if (!options.Has("-d")) return UsageError(kExtractCommand, "name the folder to write into with -d DIR");
    const std::string& book = options.Positional()[0];
    if (!OpenBook(book)) return 1;
    // Taken after the book is opened, so the exit code reflects only messages that come up during
    // the extraction.
    const int before = LibraryMessageCount();
    const fs::path dir = *options.Value("-d");
    std::error_code error;
    // Parts of another book, or the user's own files, are neither overwritten nor mixed in.
    if (fs::is_directory(dir, error) && !fs::is_empty(dir, error) && !options.Has("--force"))
        return Fail("the folder " + dir.string() + " is not empty; name a new or empty folder, or add --force to write over files of the same names");
    // An existing folder is not an error here. Failure is judged by the next line, which looks at
    // whether the folder is there, and not by the error code.
    fs::create_directories(dir, error);
    if (!fs::is_directory(dir)) return Fail("cannot create the folder " + dir.string());

    // Each export writes its file only when the book carries that part, so every part is
    // asked for once, straight into the folder.
    const std::u16string book16 = U16(book);
    int material = 0;
    GetMatType(book16.c_str(), &material);
    // One number with two uses: the length handed to ExtractText for a text book, the number of
    // pictures for ExtractPictures.
    const int contentLength = GetFileStatic(book16.c_str());
    const auto out = [&](const std::string& name) { return U16((dir / name).string()); };
    std::vector<std::string> written;
    int pictures = 0;
    // The results of the image and music calls are not examined; a part is listed when its file is
    // present in the folder.
    const auto note = [&](const std::string& name) {
        if (fs::exists(dir / name)) written.push_back(name);
    };
    if (material == OMBREVIX_MATERIAL_SINGLE_FILE) {
        // Written under a neutral name first, because the kind of the wrapped file shows only in
        // its bytes.
        if (UnTarSingleFile(book16.c_str(), out("content.bin").c_str()) != 1) return Fail("extract: the file could not be unpacked");
        const char* magic = nullptr;
        char head[3] = {};
        std::ifstream(dir / "content.bin", std::ios::binary).read(head, 3);
        // A Flash movie starts with FWS, CWS or ZWS, depending on its compression. Anything else
        // keeps the name content.bin.
        if ((head[0] == 'F' || head[0] == 'C' || head[0] == 'Z') && head[1] == 'W' && head[2] == 'S') magic = "content.swf";
        if (magic != nullptr) fs::rename(dir / "content.bin", dir / magic);
        note(magic != nullptr ? magic : "content.bin");
    } else {
        GetCoverImage(book16.c_str(), out("cover.jpg").c_str());
        note("cover.jpg");
        GetBackCoverImage(book16.c_str(), out("back-cover.jpg").c_str());
        note("back-cover.jpg");
        GetBackgroundImage(book16.c_str(), out("background-left.jpg").c_str(), out("background-right.jpg").c_str());
        note("background-left.jpg");
        note("background-right.jpg");
        // The length is asked first, so that a book without music gets no music call and no file
        // name made from its type.
        if (GetMusicLen(book16.c_str()) > 0) {
            const std::string name = std::string("music.") + MusicExtension(GetMusicType(book16.c_str()));
            GetMusic(book16.c_str(), out(name).c_str());
            note(name);
        }
        if (material == OMBREVIX_MATERIAL_TEXT) {
            if (ExtractText(book, contentLength, dir / "text.txt")) note("text.txt");
        } else {
            pictures = ExtractPictures(book, contentLength, dir);
        }
    }
    // The parts are listed on stdout one path per line, while the page pictures, which can be
    // many, share a single summary line.
    for (const std::string& name : written) std::printf("%s\n", (dir / name).c_str());
    if (pictures > 0)
        std::printf("%d page picture(s): %s/page-0001.* to page-%04d.*\n", pictures, dir.c_str(), pictures);
    // Parts already written stay in place; a library message along the way only turns the exit
    // code into 1.
    return LibraryMessageCount() > before ? 1 : 0;
}

}  // namespace

const Command kExtractCommand = {
    "extract", "write a book's parts into a folder",
    "qbk extract BOOK -d DIR [--force]\n"
    "  DIR must be new or empty; --force writes into a folder that holds files.\n"
    "  Writes what the book holds: cover.jpg, back-cover.jpg, background-left/right.jpg,\n"
    "  music.mp3|wma|mid, text.txt (UTF-8), page-0001.jpg..., or the wrapped file.",
    Extract};

}  // namespace qbk
