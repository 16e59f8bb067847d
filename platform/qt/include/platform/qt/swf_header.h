// The header of a Shockwave Flash movie: stage size, frame rate and frame count.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <QString>

namespace platform {

enum class SwfCompression {
    None,  // "FWS": the body follows the 8-byte header as it is
    Zlib,  // "CWS": the body is a zlib stream
    Lzma,  // "ZWS": compressed length, 5 LZMA property bytes, then a raw LZMA stream
};

struct SwfHeader {
    SwfCompression compression = SwfCompression::None;
    int version = 0;
    std::uint32_t fileLength = 0;  // length of the whole movie when uncompressed
    int stageWidth = 0;            // pixels (the stage rectangle is stored in twips, 1/20 pixel)
    int stageHeight = 0;
    double frameRate = 0;  // frames per second
    int frameCount = 0;
};

// Reads the header from the first bytes of a movie file; nullopt when the bytes are not a movie
// or end (or fail to decompress) before the frame count.
std::optional<SwfHeader> ParseSwfHeader(std::string_view bytes);

// Reads the header of a movie file; nullopt when it cannot be opened or is not a movie.
std::optional<SwfHeader> ReadSwfHeader(const QString& path);

}  // namespace platform
