#include "maker_app_fixtures.h"

#include "media/media_module.h"
#include "platform/qstring_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QBuffer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdint>
#include <vector>

namespace maker_test {
namespace {

// The media module is built into build/bin beside the programs, not beside the tests.
const bool kMediaModuleFound = [] {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    if (!error)
        maker::SetMediaModuleFolder(QString::fromStdString((self.parent_path().parent_path() / "bin").string()));
    return !error;
}();

}  // namespace

QString FolderOf(const testing_support::ScratchDir& dir) {
    return QString::fromStdString(dir.Path().string()) + u'/';
}

// Paths are taken byte for byte (names that are not UTF-8 in the surrogate-escape form).
void WriteFile(const QString& path, const std::string& bytes) {
    const std::filesystem::path file = platform::PathFromQString(path);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const QString& path) {
    std::ifstream in(platform::PathFromQString(path), std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WritePicture(const QString& path, int width, int height, QColor color) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.save(&buffer, "BMP")) WriteFile(path, bytes.toStdString());
}

void WriteMovie(const QString& path, int width, int height, int frames) {
    // The stage rectangle: 5 bits of field width, then xmin, xmax, ymin, ymax in twips.
    std::vector<std::uint8_t> rect;
    int bitCount = 0;
    const auto put = [&](std::uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (bitCount % 8 == 0) rect.push_back(0);
            if ((value >> i) & 1) rect.back() |= static_cast<std::uint8_t>(0x80 >> (bitCount % 8));
            ++bitCount;
        }
    };
    // Wide enough for any stage a test declares, absurd ones included.
    int kBits = 2;
    while ((std::int64_t(std::max(width, height)) * 20) >> (kBits - 1)) ++kBits;
    put(kBits, 5);
    put(0, kBits);
    put(static_cast<std::uint32_t>(width * 20), kBits);
    put(0, kBits);
    put(static_cast<std::uint32_t>(height * 20), kBits);
    std::string bytes = "FWS";
    bytes += static_cast<char>(8);
    bytes += std::string(4, '\0');
    bytes.append(rect.begin(), rect.end());
    bytes += {'\0', static_cast<char>(12)};  // 12 frames a second (8.8 fixed point)
    bytes += {static_cast<char>(frames & 0xFF), static_cast<char>(frames >> 8)};
    bytes += std::string{'\0', '\0'};  // the end tag
    const std::uint32_t length = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    WriteFile(path, bytes);
}

}  // namespace maker_test
