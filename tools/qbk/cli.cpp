#include "cli.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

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

std::optional<int> Options::Int(const std::string& key) {
    const auto text = Value(key);
    if (!text) return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end != '\0' || value < INT32_MIN || value > INT32_MAX) {
        error_ = "option " + key + " needs a whole number, not \"" + *text + "\"";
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

int PrintLibraryMessage(void*, const char16_t* caption, const char16_t* text, unsigned) {
    ++messageCount;
    std::fprintf(stderr, "qbk: %s: %s\n", U8(caption).c_str(), U8(text).c_str());
    return 1;
}

}  // namespace

void InstallLibraryMessages() { OmbrevixSetMessagePresenter(&PrintLibraryMessage, nullptr); }

int LibraryMessageCount() { return messageCount; }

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
