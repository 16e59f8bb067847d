#include "cli.h"

#include <fcntl.h>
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

Options::Options(const Args& args, const std::set<std::string>& valueOptions,
                 const std::set<std::string>& switches) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            switches_.insert("--help");
        } else if (const auto equals = arg.find('='); arg.rfind("--", 0) == 0 &&
                                                     equals != std::string::npos &&
                                                     valueOptions.count(arg.substr(0, equals))) {
            values_[arg.substr(0, equals)] = arg.substr(equals + 1);
        } else if (valueOptions.count(arg)) {
            if (i + 1 >= args.size()) {
                error_ = "option " + arg + " needs a value";
                return;
            }
            values_[arg] = args[++i];
        } else if (switches.count(arg)) {
            switches_.insert(arg);
        } else if (arg.size() > 1 && arg[0] == '-') {
            error_ = "unknown option " + arg;
            return;
        } else {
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

std::optional<int> Options::Int(const std::string& key, long minimum, long maximum) {
    const auto text = Value(key);
    if (!text) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
        if (error_.empty()) error_ = "option " + key + " needs a whole number, not \"" + *text + "\"";
        return std::nullopt;
    }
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

std::optional<int> Answered(const Options& options, const Command& command) {
    if (!options.Error().empty()) return UsageError(command, options.Error());
    if (options.Help()) {
        std::printf("usage: %s\n", command.usage);
        return 0;
    }
    return std::nullopt;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "qbk: %s\n", message.c_str());
    return 1;
}

int UsageError(const Command& command, const std::string& message) {
    if (!message.empty()) std::fprintf(stderr, "qbk %s: %s\n", command.name, message.c_str());
    std::fprintf(stderr, "usage: %s\n", command.usage);
    return 2;
}

std::u16string U16(const std::string& text) { return platform::Utf8ToUtf16(text); }
std::string U8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

namespace {

int messageCount = 0;
int quietDepth = 0;

int PrintLibraryMessage(void*, const char16_t* caption, const char16_t* text, unsigned) {
    ++messageCount;
    if (quietDepth > 0) return 1;
    std::fprintf(stderr, "qbk: %s: %s\n", U8(caption).c_str(), U8(text).c_str());
    return 1;
}

}  // namespace

void InstallLibraryMessages() { OmbrevixSetMessagePresenter(&PrintLibraryMessage, nullptr); }

int LibraryMessageCount() { return messageCount; }

QuietLibrary::QuietLibrary() { ++quietDepth; }
QuietLibrary::~QuietLibrary() { --quietDepth; }

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

bool OutputIsNew(const std::string& output, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs)
        if (SameFile(input, output))
            return Fail("the output " + output + " is one of the inputs; name another -o"), false;
    return true;
}

PendingOutput::PendingOutput(const std::string& target) : target_(target) {
    namespace fs = std::filesystem;
    const fs::path path(target);
    const std::string extension = path.extension().string();
    std::string pattern = (path.parent_path() / ("." + path.stem().string() + "-XXXXXX")).string() + extension;
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(extension.size()));
    if (fd < 0) return;
    ::close(fd);
    // The library creates the file itself.
    ::unlink(pattern.c_str());
    path_ = pattern;
}

PendingOutput::~PendingOutput() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool PendingOutput::Commit() {
    if (path_.empty()) return false;
    // A file already there swaps places with the new one, which is as atomic as renaming
    // over it; a plain rename over it would make ext4 write the whole new file out first.
    // The old file, now under the pending name, then goes.
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(path_.c_str());
    } else if (std::rename(path_.c_str(), target_.c_str()) != 0) {
        return false;
    }
    path_.clear();
    return true;
}

bool ReadableFile(const std::string& path, const std::string& what) {
    namespace fs = std::filesystem;
    const std::string name = what.empty() ? path : what + " " + path;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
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
    return path.replace_extension(extension).string();
}

namespace {

std::string Clipped(const std::string& text, std::size_t units, const char* what) {
    const std::u16string wide = U16(text);
    if (wide.size() <= units) return text;
    std::fprintf(stderr, "qbk: the %s is cut to its first %zu characters\n", what, units);
    std::size_t cut = units;
    if (wide[cut - 1] >= 0xD800 && wide[cut - 1] <= 0xDBFF) --cut;  // not between a surrogate pair
    return U8(wide.substr(0, cut));
}

}  // namespace

std::string BookName(const std::string& name) { return Clipped(name, 99, "book name"); }
std::string AuthorName(const std::string& author) { return Clipped(author, 39, "author's name"); }

ScratchFile::ScratchFile(const char* suffix) {
    std::string pattern = platform::TempFolder() + "qbk-XXXXXX" + suffix;
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(std::string(suffix).size()));
    if (fd >= 0) {
        ::close(fd);
        path_ = pattern;
    }
}

ScratchFile::~ScratchFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
                    out += escaped;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    return out + "\"";
}

void Progress(const char* what, std::size_t done, std::size_t total) {
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    if (!terminal || total == 0) return;
    std::fprintf(stderr, "\r%s %zu/%zu", what, done, total);
    if (done >= total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace qbk
