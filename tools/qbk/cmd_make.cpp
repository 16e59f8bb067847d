// qbk text / pictures -- making text books and picture books.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands.h"
#include "ombrevix.h"
#include "platform/language.h"
#include "text_source.h"

namespace qbk {
namespace fs = std::filesystem;
namespace {

// The music type stored for a music file: 1 MP3, 2 WMA, 3 MIDI, by extension.
std::optional<int> MusicTypeOf(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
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
    const char16_t* Get() const { return present ? text.c_str() : nullptr; }
    std::u16string text;
    bool present = false;
};

// Checks that each given input file exists before the library is asked (its messages would
// otherwise drop the picture silently from the book).
bool InputsExist(const Options& options, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (const auto path = options.Value(key); path && !fs::is_regular_file(*path))
            return Fail(std::string(key + 2) + " file not found: " + *path), false;
    return true;
}

std::optional<int> MusicTypeFor(const Options& options) {
    const auto music = options.Value("--music");
    if (!music) return 0;
    const auto type = MusicTypeOf(*music);
    if (!type) Fail("--music must be an .mp3, .wma or .mid file: " + *music);
    return type;
}

int Text(const Args& args) {
    Options options(args,
                    {"-o", "--name", "--author", "--font", "--size", "--line-space", "--char-space",
                     "--category", "--cover", "--back-cover", "--background-left",
                     "--background-right", "--music", "--encoding"},
                    {"--vertical"});
    const auto size = options.Int("--size"), lineSpace = options.Int("--line-space"),
               charSpace = options.Int("--char-space"), category = options.Int("--category");
    if (const auto answer = Answered(options, kTextCommand)) return *answer;
    if (options.Positional().size() != 1 || !options.Has("-o")) return UsageError(kTextCommand, "");
    if (!InputsExist(options, {"--cover", "--back-cover", "--background-left",
                               "--background-right", "--music"}))
        return 1;
    const auto musicType = MusicTypeFor(options);
    if (!musicType) return 1;

    const std::string& source = options.Positional()[0];
    std::ifstream in(source, std::ios::binary);
    if (!in) return Fail("cannot read " + source);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    const auto decoded = DecodeText(bytes, options.ValueOr("--encoding", ""), error);
    if (!decoded) return Fail(source + ": " + error);
    if (decoded->text.find(u'\0') != std::u16string::npos)
        return Fail(source + ": the text holds a NUL character; the book would end there");

    // The library reads UTF-16LE after the mark FF FE the same on every machine.
    ScratchFile utf16(".txt");
    if (!utf16.Valid()) return Fail("cannot create a temporary file");
    {
        std::ofstream out(utf16.Path(), std::ios::binary | std::ios::trunc);
        out.write("\xFF\xFE", 2);
        for (char16_t unit : decoded->text) {
            const char pair[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
            out.write(pair, 2);
        }
        if (!out) return Fail("cannot write a temporary file");
    }

    const std::string book = *options.Value("-o");
    const std::u16string name = U16(options.ValueOr("--name", fs::path(source).stem().string()));
    const std::u16string author = U16(options.ValueOr("--author", ""));
    const std::u16string font = U16(options.ValueOr("--font", "SimSun"));
    const OptionalPath cover(options.Value("--cover")), backCover(options.Value("--back-cover")),
        left(options.Value("--background-left")), right(options.Value("--background-right")),
        music(options.Value("--music"));
    const int traditional = platform::SystemDefaultLanguageId() == platform::kLangTraditionalChinese;
    const int before = LibraryMessageCount();
    // Display mode 1 lays the text out in horizontal lines, 0 in vertical columns.
    const int result = TarTxtFile(U16(utf16.Path()).c_str(), U16(book).c_str(), name.c_str(),
                                  author.c_str(), font.c_str(), category.value_or(0), 1,
                                  options.Has("--vertical") ? 0 : 1, size.value_or(24), traditional,
                                  lineSpace.value_or(4), charSpace.value_or(2), cover.Get(),
                                  backCover.Get(), left.Get(), right.Get(), *musicType, music.Get());
    if (result != 1) {
        std::remove(book.c_str());
        return LibraryMessageCount() > before ? 1 : Fail("text: the book was not written");
    }
    if (LibraryMessageCount() > before) return Fail("text: the book was written without some of its pictures or music");
    std::fprintf(stderr, "qbk: read %s as %s, %zu characters\n", source.c_str(),
                 decoded->encoding.c_str(), decoded->text.size());
    return 0;
}

bool IsPicture(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".jpg" || extension == ".jpeg" || extension == ".bmp" ||
           extension == ".gif" || extension == ".png";
}

// "page2" before "page10": runs of digits compare by value.
bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::string da = a.substr(i, ei - i), db = b.substr(j, ej - j);
            da.erase(0, std::min(da.find_first_not_of('0'), da.size()));
            db.erase(0, std::min(db.find_first_not_of('0'), db.size()));
            if (da.size() != db.size()) return da.size() < db.size();
            if (da != db) return da < db;
            i = ei, j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i, ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

int Pictures(const Args& args) {
    Options options(args, {"-o", "--name", "--author", "--category", "--cover", "--back-cover",
                           "--music", "--order"},
                    {"--right-to-left"});
    const auto category = options.Int("--category");
    if (const auto answer = Answered(options, kPicturesCommand)) return *answer;
    const std::string order = options.ValueOr("--order", "natural");
    if (options.Positional().empty() || !options.Has("-o") || (order != "name" && order != "natural"))
        return UsageError(kPicturesCommand, "");
    if (!InputsExist(options, {"--cover", "--back-cover", "--music"})) return 1;
    const auto musicType = MusicTypeFor(options);
    if (!musicType) return 1;

    // A cover or back cover kept in the pages' folder is not a page of its own.
    const auto isCoverFile = [&](const fs::path& path) {
        std::error_code error;
        for (const char* key : {"--cover", "--back-cover"})
            if (const auto cover = options.Value(key); cover && fs::equivalent(*cover, path, error)) return true;
        return false;
    };
    std::vector<std::string> pictures;
    for (const std::string& input : options.Positional()) {
        std::error_code error;
        if (fs::is_directory(input, error)) {
            std::vector<std::string> found;
            for (const auto& entry : fs::directory_iterator(input, error))
                if (entry.is_regular_file() && IsPicture(entry.path()) && !isCoverFile(entry.path())) found.push_back(entry.path().string());
            std::sort(found.begin(), found.end(), [&](const std::string& a, const std::string& b) {
                const std::string fa = fs::path(a).filename().string(), fb = fs::path(b).filename().string();
                return order == "natural" ? NaturalLess(fa, fb) : fa < fb;
            });
            pictures.insert(pictures.end(), found.begin(), found.end());
        } else if (fs::is_regular_file(input, error)) {
            pictures.push_back(input);
        } else {
            return Fail("not found: " + input);
        }
    }
    if (pictures.empty()) return Fail("pictures: no pictures found");
    for (const std::string& picture : pictures)
        if (fs::file_size(picture) < 1024)
            return Fail(picture + ": a page picture must be at least 1024 bytes long");

    const int before = LibraryMessageCount();
    StartTarJpg();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (AddJpgFile(U16(pictures[i]).c_str()) != 1) return 1;
        Progress("adding pictures", i + 1, pictures.size());
    }
    const std::string book = *options.Value("-o");
    const std::u16string name = U16(options.ValueOr("--name", "")), author = U16(options.ValueOr("--author", ""));
    const OptionalPath cover(options.Value("--cover")), backCover(options.Value("--back-cover")),
        music(options.Value("--music"));
    const int result = TarJpg(U16(book).c_str(), author.c_str(), name.c_str(), cover.Get(),
                              backCover.Get(), category.value_or(0),
                              options.Has("--right-to-left") ? 0 : 1, *musicType, music.Get());
    StartTarJpg();
    if (result != 1) {
        std::remove(book.c_str());
        return LibraryMessageCount() > before ? 1 : Fail("pictures: the book was not written");
    }
    std::fprintf(stderr, "qbk: %zu pictures\n", pictures.size());
    return 0;
}

}  // namespace

const Command kTextCommand = {
    "text", "make a text book from a plain-text file in any common encoding",
    "qbk text TXT -o BOOK [--name NAME] [--author AUTHOR] [--category CODE]\n"
    "         [--font FAMILY] [--size N] [--line-space N] [--char-space N] [--vertical]\n"
    "         [--cover JPG] [--back-cover JPG] [--background-left JPG --background-right JPG]\n"
    "         [--music MP3|WMA|MID] [--encoding NAME]\n"
    "  The encoding is detected (UTF-16 with a mark, UTF-8, GB18030/GBK, Big5); --encoding\n"
    "  forces one (an iconv name). Defaults: font SimSun, size 24, line space 4, char space 2,\n"
    "  horizontal lines (--vertical: columns read right to left).",
    Text};

const Command kPicturesCommand = {
    "pictures", "make a picture book from folders or lists of pictures",
    "qbk pictures DIR|FILE... -o BOOK [--name NAME] [--author AUTHOR] [--category CODE]\n"
    "         [--cover JPG] [--back-cover JPG] [--music MP3|WMA|MID] [--order name|natural]\n"
    "         [--right-to-left]\n"
    "  Pictures of a folder (.jpg .jpeg .bmp .gif .png) are taken in natural order (page2\n"
    "  before page10) unless --order name; each must be at least 1024 bytes long.",
    Pictures};

}  // namespace qbk
