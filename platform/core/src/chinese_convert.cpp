// Every OpenCC call of the programs lives here. Only the character tables are used, so the
// mapping stays character by character; the converters are built once per process. OpenCC
// (and marisa under it) is loaded through its C interface the first time a text is mapped,
// so the many processes that never map one (qbk index, every start) do not load it.
#include "platform/chinese_convert.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/text.h"

#ifndef QBK_OPENCC_DATA_DIR
#define QBK_OPENCC_DATA_DIR "/usr/share/opencc"
#endif
#ifndef QBK_OPENCC_LIBRARY
#define QBK_OPENCC_LIBRARY "libopencc.so.1.1"
#endif

namespace platform {
namespace {

// The C interface of opencc.h, bound by name.
struct OpenCC {
    using Handle = void*;
    Handle (*open)(const char* configFileName) = nullptr;
    char* (*convert)(Handle, const char* input, std::size_t length) = nullptr;
    void (*release)(char* converted) = nullptr;
    const char* (*error)() = nullptr;
    std::string problem;  // why it is not there

    static const OpenCC& Loaded() {
        static const OpenCC api = [] {
            OpenCC loaded;
            void* library = ::dlopen(QBK_OPENCC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr) library = ::dlopen("libopencc.so", RTLD_NOW | RTLD_LOCAL);
            if (library != nullptr) {
                loaded.open = reinterpret_cast<decltype(open)>(::dlsym(library, "opencc_open"));
                loaded.convert = reinterpret_cast<decltype(convert)>(::dlsym(library, "opencc_convert_utf8"));
                loaded.release = reinterpret_cast<decltype(release)>(::dlsym(library, "opencc_convert_utf8_free"));
                loaded.error = reinterpret_cast<decltype(error)>(::dlsym(library, "opencc_error"));
            }
            if (!loaded.open || !loaded.convert || !loaded.release || !loaded.error) {
                const char* why = ::dlerror();
                loaded.problem = std::string(QBK_OPENCC_LIBRARY) + " cannot be loaded" +
                                 (why != nullptr ? std::string(": ") + why : std::string());
                loaded.open = nullptr;
            }
            return loaded;
        }();
        return api;
    }
};

// A converter configuration whose segmentation and conversion use one character table, named
// by its full path.
std::string CharacterTableConfig(const char* table) {
    const std::string dict = std::string(R"({"type": "ocd2", "file": ")") + QBK_OPENCC_DATA_DIR + "/" +
                             table + R"("})";
    return R"({"name": "characters", "segmentation": {"type": "mmseg", "dict": )" + dict +
           R"(}, "conversion_chain": [{"dict": )" + dict + "}]}";
}

// OpenCC reads its configuration from a file: the text is handed over in an anonymous memory
// file (a temporary file where there is none), gone once the converter is made.
OpenCC::Handle OpenWithConfig(const OpenCC& api, const std::string& config) {
    const auto writeAll = [&](int fd) {
        std::size_t done = 0;
        while (done < config.size()) {
            const ssize_t n = ::write(fd, config.data() + done, config.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
    OpenCC::Handle handle = reinterpret_cast<OpenCC::Handle>(-1);
    const int memory = ::memfd_create("qbk-opencc-config", MFD_CLOEXEC);
    if (memory >= 0) {
        if (writeAll(memory)) handle = api.open(("/proc/self/fd/" + std::to_string(memory)).c_str());
        ::close(memory);
        if (handle != reinterpret_cast<OpenCC::Handle>(-1)) return handle;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qbk-opencc-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return handle;
    if (writeAll(fd)) handle = api.open(path.c_str());
    ::close(fd);
    ::unlink(path.c_str());
    return handle;
}

class CharacterMapper {
public:
    explicit CharacterMapper(const char* table) : table_(table) {}

    std::u16string Map(std::u16string_view text) {
        std::call_once(loaded_, [this] { Load(); });
        if (converter_ == nullptr || text.empty()) return std::u16string(text);
        // The C interface ends a text at a NUL: each piece between NULs is mapped alone (the
        // mapping goes character by character, so the pieces map as the whole would).
        const std::u16string_view whole = text;
        std::u16string mapped;
        mapped.reserve(text.size());
        while (true) {
            const std::size_t nul = text.find(u'\0');
            const std::u16string_view piece = text.substr(0, nul);
            if (!piece.empty()) {
                const std::string utf8 = Utf16ToUtf8(piece);
                char* converted = api_->convert(converter_, utf8.data(), utf8.size());
                if (converted == nullptr) return std::u16string(whole);  // passes unmapped
                mapped += Utf8ToUtf16(converted);
                api_->release(converted);
            }
            if (nul == std::u16string_view::npos) break;
            mapped.push_back(u'\0');
            text.remove_prefix(nul + 1);
        }
        return mapped;
    }

private:
    void Load() {
        const OpenCC& api = OpenCC::Loaded();
        if (api.open == nullptr) {
            std::fprintf(stderr, "Chinese character tables unavailable (%s): %s\n", table_, api.problem.c_str());
            return;
        }
        OpenCC::Handle handle = OpenWithConfig(api, CharacterTableConfig(table_));
        if (handle == reinterpret_cast<OpenCC::Handle>(-1) || handle == nullptr) {
            // Without the tables the text passes unmapped; say so once.
            const char* why = api.error();
            std::fprintf(stderr, "Chinese character tables unavailable (%s): %s\n", table_,
                         why != nullptr ? why : "OpenCC refused the configuration");
            return;
        }
        api_ = &api;
        converter_ = handle;
    }

    const char* table_;
    std::once_flag loaded_;
    const OpenCC* api_ = nullptr;
    OpenCC::Handle converter_ = nullptr;  // kept for the life of the process
};

}  // namespace

std::u16string ToSimplifiedChinese(std::u16string_view text) {
    static CharacterMapper mapper("TSCharacters.ocd2");
    return mapper.Map(text);
}

std::u16string ToTraditionalChinese(std::u16string_view text) {
    static CharacterMapper mapper("STCharacters.ocd2");
    return mapper.Map(text);
}

}  // namespace platform
