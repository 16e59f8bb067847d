#include "platform/qt/swf_header.h"

#include <lzma.h>
#include <zlib.h>

#include <QFile>

#include "platform/qstring_path.h"
#include <cstdlib>
#include <string>

namespace platform {
namespace {

// The stage rectangle takes at most 5 + 4 × 31 bits (17 bytes); frame rate and count follow.
constexpr std::size_t kBodyPrefix = 17 + 4;
// How much of a compressed movie is read to find the header: enough for any sane encoder.
constexpr qint64 kReadLimit = 64 * 1024;

std::uint32_t ReadLe32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

// Reads bit fields most significant bit first, as the stage rectangle stores them.
class BitReader {
public:
    explicit BitReader(std::string_view bytes) : bytes_(bytes) {}
    bool Unsigned(int count, std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (bit_ / 8 >= bytes_.size()) return false;
            const auto byte = static_cast<std::uint8_t>(bytes_[bit_ / 8]);
            value = (value << 1) | ((byte >> (7 - bit_ % 8)) & 1u);
            ++bit_;
        }
        return true;
    }
    bool Signed(int count, std::int32_t& value) {
        std::uint32_t raw = 0;
        if (!Unsigned(count, raw)) return false;
        if (count > 0 && (raw >> (count - 1)) & 1u) raw |= ~0u << count;  // sign-extend
        value = static_cast<std::int32_t>(raw);
        return true;
    }
    std::size_t BytesUsed() const { return (bit_ + 7) / 8; }

private:
    std::string_view bytes_;
    std::size_t bit_ = 0;
};

// The first bytes of a zlib stream; fewer when the stream ends or breaks first.
std::string InflatePrefix(std::string_view in, std::size_t wanted) {
    std::string out(wanted, '\0');
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    while (stream.avail_out > 0) {
        const int result = inflate(&stream, Z_SYNC_FLUSH);
        if (result != Z_OK) break;  // end of stream, damage or no input left
    }
    out.resize(wanted - stream.avail_out);
    inflateEnd(&stream);
    return out;
}

// The first bytes of a raw LZMA stream whose five property bytes come first.
std::string UnlzmaPrefix(std::string_view in, std::size_t wanted) {
    if (in.size() < 5) return {};
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, reinterpret_cast<const uint8_t*>(in.data()),
                               5) != LZMA_OK)
        return {};
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret init = lzma_raw_decoder(&stream, filters);
    std::free(filters[0].options);  // the decoder keeps its own copy
    if (init != LZMA_OK) return {};
    std::string out(wanted, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(in.data()) + 5;
    stream.avail_in = in.size() - 5;
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    while (stream.avail_out > 0 && stream.avail_in > 0) {
        if (lzma_code(&stream, LZMA_RUN) != LZMA_OK) break;
    }
    out.resize(wanted - stream.avail_out);
    lzma_end(&stream);
    return out;
}

}  // namespace

std::optional<SwfHeader> ParseSwfHeader(std::string_view bytes) {
    if (bytes.size() < 8 || bytes[1] != 'W' || bytes[2] != 'S') return std::nullopt;
    SwfHeader header;
    std::string body;
    switch (bytes[0]) {
        case 'F':
            header.compression = SwfCompression::None;
            body.assign(bytes.substr(8, kBodyPrefix));
            break;
        case 'C':
            header.compression = SwfCompression::Zlib;
            body = InflatePrefix(bytes.substr(8), kBodyPrefix);
            break;
        case 'Z':
            // 4 bytes of compressed length stand between the header and the properties.
            if (bytes.size() < 12) return std::nullopt;
            header.compression = SwfCompression::Lzma;
            body = UnlzmaPrefix(bytes.substr(12), kBodyPrefix);
            break;
        default:
            return std::nullopt;
    }
    header.version = static_cast<std::uint8_t>(bytes[3]);
    header.fileLength = ReadLe32(bytes, 4);

    BitReader bits(body);
    std::uint32_t fieldBits = 0;
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    if (!bits.Unsigned(5, fieldBits) || !bits.Signed(fieldBits, xMin) ||
        !bits.Signed(fieldBits, xMax) || !bits.Signed(fieldBits, yMin) ||
        !bits.Signed(fieldBits, yMax))
        return std::nullopt;
    const std::size_t at = bits.BytesUsed();
    if (body.size() < at + 4) return std::nullopt;
    header.stageWidth = static_cast<int>((static_cast<std::int64_t>(xMax) - xMin) / 20);
    header.stageHeight = static_cast<int>((static_cast<std::int64_t>(yMax) - yMin) / 20);
    // Frame rate is 8.8 fixed point, fraction byte first.
    header.frameRate = static_cast<std::uint8_t>(body[at + 1]) +
                       static_cast<std::uint8_t>(body[at]) / 256.0;
    header.frameCount = static_cast<std::uint8_t>(body[at + 2]) |
                        static_cast<std::uint8_t>(body[at + 3]) << 8;
    return header;
}

std::optional<SwfHeader> ReadSwfHeader(const QString& path) {
    const auto file = OpenFileForReading(path);  // by the bytes of its name
    if (!file) return std::nullopt;
    const QByteArray bytes = file->read(kReadLimit);
    return ParseSwfHeader(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace platform
