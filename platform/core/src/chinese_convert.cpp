// Every OpenCC call of the programs lives here. Only the character tables are used, so the
// mapping stays character by character; the converters are built once per process.
#include "platform/chinese_convert.h"

#include <cstdio>
#include <mutex>
#include <opencc/Config.hpp>
#include <opencc/Converter.hpp>

#include "platform/text.h"

#ifndef QBK_OPENCC_DATA_DIR
#define QBK_OPENCC_DATA_DIR "/usr/share/opencc"
#endif

namespace platform {
namespace {

// A converter configuration whose segmentation and conversion use one character table.
std::string CharacterTableConfig(const char* table) {
    const std::string dict = std::string(R"({"type": "ocd2", "file": ")") + table + R"("})";
    return R"({"name": "characters", "segmentation": {"type": "mmseg", "dict": )" + dict +
           R"(}, "conversion_chain": [{"dict": )" + dict + "}]}";
}

class CharacterMapper {
public:
    explicit CharacterMapper(const char* table) : table_(table) {}

    std::u16string Map(std::u16string_view text) {
        std::call_once(loaded_, [this] { Load(); });
        if (!converter_ || text.empty()) return std::u16string(text);
        try {
            return Utf8ToUtf16(converter_->Convert(Utf16ToUtf8(text)));
        } catch (...) {
            return std::u16string(text);
        }
    }

private:
    void Load() {
        try {
            opencc::Config config;
            converter_ = config.NewFromString(CharacterTableConfig(table_), QBK_OPENCC_DATA_DIR);
        } catch (const std::exception& error) {
            // Without the tables the text passes unmapped; say so once.
            std::fprintf(stderr, "Chinese character tables unavailable (%s): %s\n", table_,
                         error.what());
        }
    }

    const char* table_;
    std::once_flag loaded_;
    opencc::ConverterPtr converter_;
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
