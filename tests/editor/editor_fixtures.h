// Files and helpers the editor tests share.
#pragma once

#include <QColor>
#include <QRect>
#include <ostream>
#include <cstdint>
#include <QString>
#include <filesystem>
#include <vector>

// Readable points and rectangles in failure messages.
inline void PrintTo(const QPoint& p, std::ostream* out) { *out << "(" << p.x() << ", " << p.y() << ")"; }
inline void PrintTo(const QRect& r, std::ostream* out) {
    *out << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}

namespace editor_testing {

// The built container library, as a host passes it to MakeQBK.
#ifdef QBK_TEST_LIBRARY
inline QString LibraryPath() { return QStringLiteral(QBK_TEST_LIBRARY); }
#endif

QString Q(const std::filesystem::path& path);

// A PNG picture filled with one colour.
QString WritePicture(const std::filesystem::path& path, int width, int height, QColor color);

// A 1 × 1 GIF with one frame per delay (hundredths of a second), frame i in colour index i % 2.
QString WriteAnimatedGif(const std::filesystem::path& path, const std::vector<int>& delays);

// The body of a movie from its stage rectangle on (16-bit fields, twips), 8.8 frame rate and
// frame count, then a few tag bytes so compressed streams have something after the header.
std::vector<std::uint8_t> MovieBody(int widthTwips, int heightTwips, int frameRate256, int frames);
// A whole movie: signature 'F' plain, 'C' zlib, 'Z' LZMA.
std::vector<std::uint8_t> Movie(char signature, const std::vector<std::uint8_t>& body);

// A small uncompressed movie (550 × 400, 10 frames).
QString WriteMovie(const std::filesystem::path& path);

}  // namespace editor_testing
