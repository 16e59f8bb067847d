// Files and helpers the editor tests share.
#pragma once

#include <QColor>
#include <QEvent>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <ostream>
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

// One posted message as the host received it, its block copied out before it was released.
struct Posted {
    std::uint32_t number = 0;
    std::uintptr_t wParam = 0;  // of a message without a block
    std::intptr_t lParam = 0;
    bool hasBlock = false;
    std::vector<std::uint8_t> block;

    std::int16_t Int16(std::size_t offset) const {
        return static_cast<std::int16_t>(block[offset] | block[offset + 1] << 8);
    }
    std::int32_t Int32(std::size_t offset) const {
        return static_cast<std::int32_t>(block[offset] | block[offset + 1] << 8 |
                                         block[offset + 2] << 16 |
                                         static_cast<std::uint32_t>(block[offset + 3]) << 24);
    }
    // UTF-16 units from offset up to the first NUL within size bytes.
    QString Text(std::size_t offset, std::size_t size) const;
};

// The control's parent: takes the posted messages (WM_TEXTBOX_FONT 1054 with a 52-byte block,
// WM_TAG_LINK 1055 with a 404-byte block or none, WM_OUTPUT_PROGRESS 1056 with two numbers) and
// frees their blocks as a host does.
class MessageHost : public QWidget {
public:
    bool event(QEvent* event) override;
    // Delivers what was posted and answers it.
    std::vector<Posted> Take();

    std::vector<Posted> received;
};

}  // namespace editor_testing
