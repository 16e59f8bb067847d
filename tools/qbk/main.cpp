// qbk -- make, inspect and unpack books from the command line.
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ombrevix.h"
#include "platform/text.h"

namespace {

using Args = std::vector<std::string>;

std::u16string U16(const std::string& text) { return platform::Utf8ToUtf16(text); }

int Fail(const std::string& message) {
    std::fprintf(stderr, "qbk: %s\n", message.c_str());
    return 1;
}

// Takes "--name value" pairs and positional arguments; unknown options are errors.
struct Options {
    std::map<std::string, std::string> values;
    Args positional;
    std::string error;
};

Options Parse(const Args& args, const std::vector<std::string>& known) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() > 1 && arg[0] == '-') {
            if (std::find(known.begin(), known.end(), arg) == known.end()) {
                options.error = "unknown option " + arg;
                return options;
            }
            if (i + 1 >= args.size()) {
                options.error = "option " + arg + " needs a value";
                return options;
            }
            options.values[arg] = args[++i];
        } else {
            options.positional.push_back(arg);
        }
    }
    return options;
}

const char* MaterialName(int material) {
    switch (material) {
        case 1:
        case 2: return "picture book";
        case 3: return "text book";
        case 4: return "single file";
        default: return "unknown";
    }
}

int Info(const Args& args) {
    const Options options = Parse(args, {});
    if (!options.error.empty()) return Fail(options.error);
    if (options.positional.empty()) return Fail("info: name at least one book");
    int status = 0;
    for (const std::string& path : options.positional) {
        const std::u16string book = U16(path);
        const int version = GetQBKVersion(book.c_str());
        if (version < 0) {
            status = Fail(path + ": not a book");
            continue;
        }
        char16_t name[100] = {}, author[40] = {};
        int material = 0, category = 0;
        GetBookName(book.c_str(), name);
        GetAutorName(book.c_str(), author);
        GetMatType(book.c_str(), &material);
        GetBookType(book.c_str(), &category);
        std::printf("%s\n", path.c_str());
        std::printf("  version:        %d\n", version);
        std::printf("  material type:  %d (%s)\n", material, MaterialName(material));
        std::printf("  name:           %s\n", platform::Utf16ToUtf8(name).c_str());
        std::printf("  author:         %s\n", platform::Utf16ToUtf8(author).c_str());
        std::printf("  category code:  %d\n", category);
        std::printf("  content length: %d\n", GetFileStatic(book.c_str()));
        std::printf("  read direction: %d\n", GetReadDirection(book.c_str()));
        std::printf("  last page read: %d\n", GetLastPageRead(book.c_str()));
    }
    return status;
}

int Wrap(const Args& args) {
    const Options options = Parse(args, {"-o", "--name", "--author", "--category"});
    if (!options.error.empty()) return Fail(options.error);
    if (options.positional.size() != 1 || !options.values.count("-o"))
        return Fail("wrap: usage: qbk wrap FILE -o BOOK [--name N] [--author A] [--category C]");
    const auto get = [&](const char* key) {
        const auto it = options.values.find(key);
        return it == options.values.end() ? std::string() : it->second;
    };
    const std::u16string name = U16(get("--name")), author = U16(get("--author"));
    const int category = std::atoi(get("--category").c_str());
    if (TarSingleFile(U16(options.positional[0]).c_str(), U16(options.values.at("-o")).c_str(),
                      category, author.c_str(), name.c_str(), OMBREVIX_MATERIAL_SINGLE_FILE) != 1) {
        std::remove(options.values.at("-o").c_str());
        return Fail("wrap: the book was not written");
    }
    return 0;
}

int Unwrap(const Args& args) {
    const Options options = Parse(args, {"-o"});
    if (!options.error.empty()) return Fail(options.error);
    if (options.positional.size() != 1 || !options.values.count("-o"))
        return Fail("unwrap: usage: qbk unwrap BOOK -o FILE");
    if (UnTarSingleFile(U16(options.positional[0]).c_str(), U16(options.values.at("-o")).c_str()) != 1)
        return Fail("unwrap: " + options.positional[0] + " could not be unpacked");
    return 0;
}

void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: qbk COMMAND ...\n"
                 "  info BOOK...                                   print the header fields\n"
                 "  wrap FILE -o BOOK [--name N] [--author A] [--category C]\n"
                 "                                                 wrap one file (material type 4)\n"
                 "  unwrap BOOK -o FILE                            unpack a single-file book\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        Usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::map<std::string, std::function<int(const Args&)>> commands = {
        {"info", Info}, {"wrap", Wrap}, {"unwrap", Unwrap}};
    const auto command = commands.find(argv[1]);
    if (command == commands.end()) {
        Usage(stderr);
        return Fail(std::string("unknown command ") + argv[1]);
    }
    return command->second(Args(argv + 2, argv + argc));
}
