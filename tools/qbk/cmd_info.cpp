// qbk info / set -- what a book holds, and the small edits of its header.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "book_facts.h"
#include "commands.h"
#include "ombrevix.h"
#include "platform/book_categories.h"

namespace qbk {
namespace {

// Types 1 and 2 share one name here. The JSON output still tells them apart, because materialType
// carries the number itself.
const char* MaterialName(int material) {
    switch (material) {
        case 1:
        case 2: return "picture book";
        case 3: return "text book";
        case 4: return "single file";
        default: return "unknown";
    }
}

// Every value but 1 reads as right to left. DisplayModeName below works the same way around 0.
const char* DirectionName(int direction) { return direction == 1 ? "left to right" : "right to left"; }

const char* DisplayModeName(int mode) { return mode == 0 ? "vertical columns" : "horizontal lines"; }

const char* MusicTypeName(int type) {
    switch (type) {
        case 1: return "MP3";
        case 2: return "WMA";
        case 3: return "MIDI";
        default: return "none";
    }
}

// The category table of the category file beside the program, in the system's language.
const platform::BookCategoryTable& Categories() {
    // Built on the first call and then kept, so describing several books reads the category file
    // once. If the program's own path cannot be found, the table stays empty and categories print
    // as unknown.
    static const platform::BookCategoryTable table = [] {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? platform::BookCategoryTable{}
                     : platform::ReadSystemBookCategories(program.parent_path());
    }();
    return table;
}

// One printed field: its label for people, its key for JSON, and its value; words (a JSON
// string) beside a number say what the number means to people.
struct Field {
    Field(std::string label_, std::string key_, std::string text_, bool quoted_, std::string words_ = {})
        : label(std::move(label_)), key(std::move(key_)), text(std::move(text_)), quoted(quoted_),
          words(std::move(words_)) {}
    // When quoted is false, text goes into the JSON exactly as it stands, so it must already be
    // valid JSON: a number, "null" or an array such as "[12, 14, 20]".
    std::string label, key, text;
    bool quoted;        // a string in JSON (else a number or null)
    std::string words;  // shown to people instead of text when set
};

// Collects the fields in the order in which both output forms print them. Fields that do not apply
// to the book's kind are left out, while a part the book could hold but lacks is given as null.
std::vector<Field> Describe(const std::string& path) {
    const std::u16string book = U16(path);
    // Room for 99 and 39 units plus the ending zero, the same limits that BookName and AuthorName
    // cut to.
    char16_t name[100] = {}, author[40] = {};
    int category = 0;
    GetBookName(book.c_str(), name);
    GetAutorName(book.c_str(), author);
    GetBookType(book.c_str(), &category);
    const BookFacts facts = GatherFacts(path);
    const auto number = [](long value) { return std::to_string(value); };
    std::vector<Field> fields = {
        {"version", "version", number(facts.version), false},
        {"kind", "kind", MaterialName(facts.material), true},
        {"material type", "materialType", number(facts.material), false},
        {"name", "name", U8(name), true},
        {"author", "author", U8(author), true},
        {"category code", "category", number(category), false},
    };
    // The header keeps one byte of the category: named when it leads back to one entry.
    if (const auto resolved = platform::ResolveStoredCategory(Categories(), static_cast<std::uint8_t>(category))) {
        // The lookup uses just the low byte of the category, so 260 would be looked up as 4. The
        // raw number is still shown as the category code.
        const std::string words = U8(platform::CategoryPath(*resolved));
        // JSON gets the bare category path; people see the same words followed by the id in
        // brackets.
        fields.push_back({"category", "categoryName", words, true,
                          words + " (" + number(resolved->id) + ")"});
        fields.push_back({"category id", "categoryId", number(resolved->id), false});
    } else {
        // Without a single match JSON gets an unquoted null, while the words say "unknown" in
        // place of the usual "none".
        fields.push_back({"category", "categoryName", "null", false, "unknown"});
        fields.push_back({"category id", "categoryId", "null", false});
    }
    const std::vector<Field> rest = {
        {"content length", "contentLength", number(facts.contentLength), false},
        {"read direction", "readDirection", number(GetReadDirection(book.c_str())), false,
         facts.material == OMBREVIX_MATERIAL_SINGLE_FILE ? "(not used by single files)"
                                                         : DirectionName(GetReadDirection(book.c_str()))},
        {"last page read", "lastPageRead", number(GetLastPageRead(book.c_str())), false},
    };
    fields.insert(fields.end(), rest.begin(), rest.end());
    if (facts.material == OMBREVIX_MATERIAL_TEXT) {
        fields.push_back({"font", "fontName", facts.fontName, true});
        fields.push_back({"font size", "fontSize", number(facts.fontSize), false});
        fields.push_back({"line space", "lineSpace", number(facts.lineSpace), false});
        fields.push_back({"char space", "characterSpace", number(facts.characterSpace), false});
        fields.push_back({"display mode", "displayMode", number(facts.displayMode), false,
                          DisplayModeName(facts.displayMode)});
        // Starts at -1, so a colour that is never filled in prints as "none" and as null in JSON.
        int color = -1;
        GetTextColor(book.c_str(), &color);
        char rgb[8] = "none";
        if (color >= 0)
            std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        // Red sits in the lowest byte of the number: 255 is shown as #FF0000 and 16711680 as
        // #0000FF. JSON keeps the plain number.
        fields.push_back({"text colour", "textColor", color >= 0 ? number(color) : "null", false, rgb});
        // The array holds the page totals for sizes 24, 26 and 38, in that order.
        fields.push_back({"page index", "pageIndex",
                          facts.pageIndex ? "[" + number(facts.pageIndex->size24) + ", " +
                                                number(facts.pageIndex->size26) + ", " +
                                                number(facts.pageIndex->size38) + "]"
                                          : "null",
                          false});
    } else if (facts.material == 1 || facts.material == 2) {
        // The same number as the content length, repeated under a clearer name because for these
        // kinds it counts pictures.
        fields.push_back({"pictures", "pictures", number(facts.contentLength), false});
    }
    if (facts.material != OMBREVIX_MATERIAL_SINGLE_FILE) {
        // Tells a missing part from an empty one: no value gives null, a part of zero bytes gives
        // 0.
        const auto size = [&](const std::optional<std::uintmax_t>& bytes) {
            return bytes ? number(static_cast<long>(*bytes)) : std::string("null");
        };
        fields.push_back({"cover bytes", "coverBytes", size(facts.cover), false});
        fields.push_back({"back cover bytes", "backCoverBytes", size(facts.backCover), false});
        // The left picture decides whether there is an array at all; a missing right one appears
        // as null inside it.
        fields.push_back({"background bytes", "backgroundBytes",
                          facts.backgroundLeft ? "[" + size(facts.backgroundLeft) + ", " +
                                                     size(facts.backgroundRight) + "]"
                                               : "null",
                          false});
        fields.push_back({"music bytes", "musicBytes", size(facts.music), false});
        fields.push_back({"music type", "musicType", number(facts.musicType), false,
                          MusicTypeName(facts.musicType)});
    }
    return fields;
}

int Info(const Args& args) {
    Options options(args, {}, {"--json"});
    if (const auto answer = Answered(options, kInfoCommand)) return *answer;
    if (options.Positional().empty()) return UsageError(kInfoCommand, "name at least one book");
    const bool json = options.Has("--json");
    int status = 0;
    std::string jsonOut = "[";
    for (const std::string& path : options.Positional()) {
        // One book that does not open does not stop the others. It is left out of the output and
        // only turns the exit code into 1.
        if (!OpenBook(path)) {
            status = 1;
            continue;
        }
        const std::vector<Field> fields = Describe(path);
        if (json) {
            // The text starts as "[", so a size above 1 means an entry is already there. Skipped
            // books therefore leave no stray comma.
            if (jsonOut.size() > 1) jsonOut += ",";
            jsonOut += "\n  {\"path\": " + JsonString(path);
            for (const Field& field : fields)
                jsonOut += ", " + JsonString(field.key) + ": " +
                           (field.quoted ? JsonString(field.text) : field.text);
            jsonOut += "}";
        } else {
            std::printf("%s\n", Shown(path).c_str());
            for (const Field& field : fields) {
                // The words win, then "null" becomes "none", then the plain text is used. The
                // choice yields a temporary string, which the reference keeps alive until the end
                // of the loop body.
                const std::string& shown = !field.words.empty() ? field.words
                                           : field.text == "null" ? std::string("none")
                                                                  : field.text;
                // The label and its colon are padded to 19 columns: "material type:" takes 14 and
                // gets 5 spaces. The longest labels, such as "background bytes:" with 17, still
                // leave two.
                std::printf("  %-19s%s\n", (field.label + ":").c_str(), Shown(shown).c_str());
            }
        }
    }
    // JSON is printed in one piece at the end. If no book opened, the output is an empty array and
    // still parses.
    if (json) std::printf("%s\n]\n", jsonOut.c_str());
    return status;
}

int Set(const Args& args) {
    Options options(args, {"--name", "--last-page"});
    // Must come before Answered: Int records a bad page number as an option error, and Answered is
    // what reports it.
    const auto lastPage = options.Int("--last-page", 0);
    if (const auto answer = Answered(options, kSetCommand)) return *answer;
    if (options.Positional().size() != 1 || (!options.Has("--name") && !lastPage))
        return UsageError(kSetCommand, "name one book and at least one change");
    const std::u16string book = U16(options.Positional()[0]);
    if (!OpenBook(options.Positional()[0])) return 1;
    // Decides whether the page number has an upper bound. A picture book with 12 pictures accepts
    // 0 to 11 and refuses 12; for other kinds only the minimum of 0 from Int applies.
    int material = 0;
    GetMatType(book.c_str(), &material);
    // Pages count from 0; a picture book has one page per picture.
    if (const int pages = GetFileStatic(book.c_str());
        lastPage && (material == 1 || material == 2) && *lastPage >= pages)
        return Fail("set: the book has " + std::to_string(pages) + " pages (0 to " +
                    std::to_string(pages - 1) + "); --last-page " + std::to_string(*lastPage) + " is past the last");
    if (const auto name = options.Value("--name")) {
        // Counted in UTF-16 units, and refused instead of cut as BookName would do. The page
        // number has been checked by now, so a refusal of either value comes before the first
        // write and leaves the book as it was.
        if (U16(*name).size() > 99) return Fail("set: a book name holds at most 99 characters");
        SetBookName(book.c_str(), U16(*name).c_str());  // answers 0 always: read it back
        // Holds the longest allowed name and its ending zero. The comparison below is on the whole
        // name, so a shortened or altered one counts as not stored.
        char16_t stored[100] = {};
        if (GetBookName(book.c_str(), stored) != 1 || stored != U16(*name))
            return Fail("set: the name was not stored");
    }
    // The name is already stored at this point, so a failure here leaves that change in the book.
    if (lastPage && SetLastPageRead(book.c_str(), *lastPage) != 1)
        return Fail("set: the last page read was not stored");
    return 0;
}

}  // namespace

const Command kInfoCommand = {"info", "print what books hold",
                              "qbk info [--json] BOOK...\n"
                              "  In words for people; --json gives the stored numbers (null for a part the book lacks).",
                              Info};

const Command kSetCommand = {"set", "change a book's name or last page read",
                             "qbk set BOOK [--name NAME] [--last-page PAGE]", Set};

}  // namespace qbk
