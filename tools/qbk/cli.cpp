/*
 * Parses a command's arguments and gives the commands their shared messages, path checks and text
 * conversions. A command builds Options, may then read numbers with Int, and passes the result to
 * Answered, which turns an error or a help request into an exit code before the real work starts.
 * Fail and UsageError send their text through Shown, and the file checks print their own reason,
 * so a caller just returns. Two file-wide counters connect the message presenter,
 * LibraryMessageCount and QuietLibrary, which lets a command compare the count before and after
 * its library calls.
 */
#include "cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "ombrevix.h"
#include "platform/file_io.h"
#include "platform/text.h"

namespace qbk {

// The first error ends the parse: options before it stay recorded, later ones are never read. A
// repeated value option keeps its last value.
Options::Options(const Args& args, const std::set<std::string>& valueOptions,
                 const std::set<std::string>& switches) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help is recognised only where an option is expected. In "--name -h" the "-h" has already
        // been taken as the name.
        if (arg == "-h" || arg == "--help") {
            switches_.insert("--help");
        } else if (const auto equals = arg.find('='); arg.rfind("--", 0) == 0 &&
                                                     equals != std::string::npos &&
                                                     valueOptions.count(arg.substr(0, equals))) {
            // The split is at the first '=', so "--name=a=b" stores "a=b" under "--name". With a
            // key outside valueOptions, such as "--other=1", the text falls through to the unknown
            // option branch.
            values_[arg.substr(0, equals)] = arg.substr(equals + 1);
        } else if (valueOptions.count(arg)) {
            if (i + 1 >= args.size()) {
                error_ = "option " + arg + " needs a value";
                return;
            }
            // The next argument is taken whatever it looks like, even with a leading dash.
            // Advancing i here keeps it from being read a second time as an option or positional.
            values_[arg] = args[++i];
        } else if (switches.count(arg)) {
            switches_.insert(arg);
        } else if (arg.size() > 1 && arg[0] == '-') {
            error_ = "unknown option " + arg;
            return;
        } else {
            // A lone "-" lands here because the test above wants more than one character. "--"
            // does not end the options; it is refused as unknown.
            positional_.push_back(arg);
        }
    }
}

std::optional<std::string> Options::Value(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Options::ValueOr(const std::string& key, const std::string& fallback) const {
    return Value(key).value_or(fallback);
}

// Not const, because a bad number is reported through error_. Call it before Answered, which reads
// that error. An absent option gives nullopt with no error, so the caller can tell "not given"
// from a number.
std::optional<int> Options::Int(const std::string& key, long minimum, long maximum) {
    const auto text = Value(key);
    if (!text) return std::nullopt;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise reject a
    // good number.
    errno = 0;
    const long value = std::strtol(text->c_str(), &end, 10);
    // *end catches trailing text such as "12x", and empty text needs its own test because strtol
    // then stops right at the terminator. The 32-bit bounds matter where long has 64 bits: the
    // cast at the end would change a larger value.
    if (text->empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
        // An error that is already set is kept, so the user sees the first problem.
        if (error_.empty()) error_ = "option " + key + " needs a whole number, not \"" + *text + "\"";
        return std::nullopt;
    }
    // With minimum 0 and the default maximum, "-3" gives "must be at least 0, not -3"; the upper
    // bound is named only when the caller set one.
    if (value < minimum || value > maximum) {
        if (error_.empty())
            error_ = "option " + key + " must be " +
                     (maximum == INT32_MAX ? "at least " + std::to_string(minimum)
                                           : "from " + std::to_string(minimum) + " to " + std::to_string(maximum)) +
                     ", not " + *text;
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// An error wins over help: "--help --bogus" prints the usage on stderr and gives 2, not 0.
std::optional<int> Answered(const Options& options, const Command& command) {
    if (!options.Error().empty()) return UsageError(command, options.Error());
    if (options.Help()) {
        std::printf("usage: %s\n", command.usage);
        return 0;
    }
    return std::nullopt;
}

// The returned 1 lets a command write "return Fail(...)"; the checks that answer bool discard it
// with a comma and give false.
int Fail(const std::string& message) {
    std::fprintf(stderr, "qbk: %s\n", Shown(message).c_str());
    return 1;
}

// An empty message leaves out the first line and prints the usage alone.
int UsageError(const Command& command, const std::string& message) {
    if (!message.empty()) std::fprintf(stderr, "qbk %s: %s\n", command.name, Shown(message).c_str());
    std::fprintf(stderr, "usage: %s\n", command.usage);
    return 2;
}

std::u16string U16(const std::string& path) { return platform::PathBytesToUtf16(path); }

std::u16string Text16(const std::string& text, const char* what) {
    if (!platform::IsValidUtf8(text))
        std::fprintf(stderr, "qbk: the %s is not valid UTF-8; the bytes that do not read are stored as U+FFFD\n",
                     what);
    return platform::Utf8ToUtf16(text);
}

std::string U8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

// Escaping runs on the decoded UTF-8, so ordinary multi-byte characters pass through whole. An ESC
// byte followed by "[2J" comes out as the visible text "\x1B[2J".
std::string Shown(const std::string& text) {
    const std::string utf8 = platform::Utf16ToUtf8(platform::PathDisplayText(std::string_view(text)));
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char escaped[12];
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            out += escaped;
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
            // C1 controls U+0080..U+009F (CSI among them)
            std::snprintf(escaped, sizeof(escaped), "\\u%04X", static_cast<unsigned char>(utf8[i + 1]));
            out += escaped;
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

namespace {

int messageCount = 0;
// A depth and not a flag, so that when QuietLibrary objects nest, the end of the inner one does
// not turn printing back on.
int quietDepth = 0;

int PrintLibraryMessage(void*, const char16_t* caption, const char16_t* text, unsigned) {
    // Counted before the quiet test, so a comparison of LibraryMessageCount values also notices
    // messages that were not printed.
    ++messageCount;
    if (quietDepth > 0) return 1;
    std::fprintf(stderr, "qbk: %s: %s\n", Shown(U8(caption)).c_str(), Shown(U8(text)).c_str());
    return 1;
}

}  // namespace

void InstallLibraryMessages() { OmbrevixSetMessagePresenter(&PrintLibraryMessage, nullptr); }

int LibraryMessageCount() { return messageCount; }

QuietLibrary::QuietLibrary() { ++quietDepth; }
QuietLibrary::~QuietLibrary() { --quietDepth; }

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // The error_code form does not throw. A path that does not exist answers false, so an output
    // still to be created never counts as equal to an input.
    return std::filesystem::equivalent(a, b, error);
}

// Compares the files themselves and not their spelling, so "./a.qbk" or a link to a.qbk is caught
// as well.
bool OutputIsNew(const std::string& output, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs)
        if (SameFile(input, output))
            return Fail("the output " + output + " is one of the inputs; name another -o"), false;
    return true;
}

bool OutputAllowed(const std::string& output, bool force) {
    // stat follows links, so the tests below judge the file a link names. Mode 0444 shares no bit
    // with 0222 and needs force, while 0644 passes. Only regular files are held to the mode bits.
    struct stat info {};
    if (::stat(output.c_str(), &info) != 0) return true;  // a new file (or a link to one)
    if (S_ISDIR(info.st_mode))
        return Fail("the output " + output + " is a folder; name a file with -o"), false;
    // Mode bits, not access(): root may write anything, but a file marked read-only is the
    // author's word that it stays.
    if (S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0 && !force)
        return Fail("the output " + output + " is read-only; add --force to replace it"), false;
    return true;
}

bool ReadableFile(const std::string& path, const std::string& what) {
    namespace fs = std::filesystem;
    const std::string name = what.empty() ? path : what + " " + path;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // The tests go from missing to folder to other special files, so each message names the most
    // exact reason. Permission comes last, when the path is known to be a regular file.
    if (!fs::exists(status)) return Fail((what.empty() ? "" : what + " ") + "file not found: " + path), false;
    if (fs::is_directory(status)) return Fail(name + ": a folder, not a file"), false;
    if (!fs::is_regular_file(status)) return Fail(name + ": not a regular file"), false;
    if (::access(path.c_str(), R_OK) != 0) return Fail(name + ": " + std::strerror(errno)), false;
    return true;
}

std::string DefaultOutput(const std::string& input, const char* extension) {
    namespace fs = std::filesystem;
    fs::path path(input);
    while (!path.empty() && path.filename().empty()) path = path.parent_path();  // "dir/" -> "dir"
    if (path.filename() == "." || path.filename() == "..") {  // "." -> "../name-of-this-folder"
        std::error_code error;
        path = fs::weakly_canonical(fs::absolute(path), error);
    }
    // Only the last extension is replaced: "a.b.txt" with ".qbk" becomes "a.b.qbk".
    return path.replace_extension(extension).string();
}

namespace {

// The limit counts UTF-16 units, so a character outside the basic plane uses two of them.
std::u16string Clipped(const std::string& text, std::size_t units, const char* what) {
    const std::u16string wide = Text16(text, what);
    if (wide.size() <= units) return wide;
    std::fprintf(stderr, "qbk: the %s is cut to its first %zu characters\n", what, units);
    std::size_t cut = units;
    // With units at 99, a high surrogate in wide[98] would lose its partner, so the cut moves back
    // to 98.
    if (wide[cut - 1] >= 0xD800 && wide[cut - 1] <= 0xDBFF) --cut;  // not between a surrogate pair
    return wide.substr(0, cut);
}

}  // namespace

// The limits are one below the 100 and 40 units that Describe sets aside for these two fields,
// which leaves room for the ending zero.
std::u16string BookName(const std::string& name) { return Clipped(name, 99, "book name"); }
std::u16string AuthorName(const std::string& author) { return Clipped(author, 39, "author's name"); }

ScratchFile::ScratchFile(const char* suffix) {
    const std::filesystem::path folder = platform::ProcessScratchFolder("qbk");
    // A failure here or in mkstemps leaves path_ empty; Valid then answers false and the
    // destructor removes nothing.
    if (folder.empty()) return;
    std::string pattern = (folder / "XXXXXX").string() + suffix;
    // mkstemps fills in the X's within pattern and must be told how many characters follow them, 4
    // for ".txt". It also creates the file, which reserves the name; the descriptor is closed
    // because users work through Path.
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(std::string(suffix).size()));
    if (fd >= 0) {
        ::close(fd);
        path_ = pattern;
    }
}

ScratchFile::~ScratchFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

std::string JsonString(const std::string& bytes) {
    // JSON holds UTF-8 only: a name that is not UTF-8 goes as it is shown.
    const std::string text = platform::Utf16ToUtf8(platform::PathDisplayText(std::string_view(bytes)));
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        char escaped[8];
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // JSON requires escapes below 0x20. DEL and the C1 controls after it are escaped
                // too, so that printed JSON holds no raw control characters from a name.
                if (c < 0x20 || c == 0x7F) {
                    std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
                    out += escaped;
                } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
                    std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned char>(text[i + 1]));
                    out += escaped;
                    ++i;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    return out + "\"";
}

void Progress(const char* what, std::size_t done, std::size_t total) {
    // Asked once and kept, since Progress is called for each step of a long job.
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    if (!terminal || total == 0) return;
    // The carriage return redraws the same line on each call; the newline comes only when done
    // reaches total, so that later output starts on its own line.
    std::fprintf(stderr, "\r%s %zu/%zu", what, done, total);
    if (done >= total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace qbk
