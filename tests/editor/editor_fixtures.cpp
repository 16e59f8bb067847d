/*
 * Builds small picture, GIF and movie files for the editor tests and records the window messages
 * that reach a parent widget. The movie helpers stack: MovieBody packs the uncompressed part,
 * Movie puts a header before it and compresses it if asked, and WriteMovie saves the plain form to
 * disk. The file writers return the path as a QString, ready for Qt calls. On the message side,
 * MessageHost::event turns each window message into a Posted and frees its block, and Take hands
 * the collected list to the test.
 */
#include "editor_fixtures.h"

#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QImage>
#include <cstdlib>

#include "platform/qt/window_message.h"
#include "test_support.h"

namespace editor_testing {

QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

QString WritePicture(const std::filesystem::path& path, int width, int height, QColor color) {
    // A new QImage holds uninitialised pixels, so the fill has to come before the save. RGB32
    // keeps no transparency, so an alpha value in the colour is lost.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    image.save(Q(path), "PNG");
    return Q(path);
}

QString WriteAnimatedGif(const std::filesystem::path& path, const std::vector<int>& delays) {
    std::vector<std::uint8_t> gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                                  0,   0,   0,   255, 255, 255};  // two-colour table
    for (std::size_t i = 0; i < delays.size(); ++i) {
        // The delay is stored in two bytes, low byte first, so 300 becomes 0x2C, 0x01 and values
        // above 65535 do not fit.
        const auto delay = static_cast<unsigned>(delays[i]);
        // Graphic control extension with the frame's delay, then a 1 × 1 image.
        gif.insert(gif.end(), {0x21, 0xF9, 4, 0, static_cast<std::uint8_t>(delay & 0xFF),
                               static_cast<std::uint8_t>(delay >> 8), 0, 0});
        // The closing 2, 2 are the minimum LZW code size and the length of the data block. Codes
        // fill bytes from the lowest bit: clear 4, pixel 0, end 5 give 4 + (0 << 3) + (5 << 6) =
        // 0x144, stored as 0x44, 1. Pixel 1 adds 8, hence 0x4C.
        gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2});
        // LZW codes clear, pixel, end at 3 bits each.
        gif.insert(gif.end(), {static_cast<std::uint8_t>(i % 2 ? 0x4C : 0x44), 1, 0});
    }
    gif.push_back(0x3B);
    testing_support::WriteBytes(path, gif);
    return Q(path);
}

std::vector<std::uint8_t> MovieBody(int widthTwips, int heightTwips, int frameRate256, int frames) {
    const int bits = 16;
    std::vector<bool> stream;
    // Appends the low count bits of value, highest first, since the rectangle's fields run on
    // without byte alignment.
    auto put = [&](std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) stream.push_back((value >> i) & 1u);
    };
    put(bits, 5);
    put(0, bits);
    put(static_cast<std::uint32_t>(widthTwips), bits);
    put(0, bits);
    put(static_cast<std::uint32_t>(heightTwips), bits);
    // Rounds up to whole bytes: 5 + 4 × 16 = 69 bits take 9 bytes, and the 3 spare bits stay zero.
    // The frame rate must start on a byte boundary.
    std::vector<std::uint8_t> body((stream.size() + 7) / 8);
    for (std::size_t i = 0; i < stream.size(); ++i)
        if (stream[i]) body[i / 8] |= static_cast<std::uint8_t>(0x80u >> (i % 8));
    // Both numbers go low byte first, unlike the rectangle's bits: 24 × 256 = 0x1800 gives 0x00,
    // 0x18.
    for (int value : {frameRate256 & 0xFF, frameRate256 >> 8, frames & 0xFF, frames >> 8})
        body.push_back(static_cast<std::uint8_t>(value));
    for (int i = 0; i < 64; ++i) body.push_back(static_cast<std::uint8_t>(i));
    return body;
}

static void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> Movie(char signature, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(signature), 'W', 'S', 10};
    // The length counts the 8 header bytes plus the uncompressed body, whichever signature is
    // used. A 77-byte body gives 85.
    PutLe32(out, static_cast<std::uint32_t>(8 + body.size()));
    if (signature == 'F') {
        out.insert(out.end(), body.begin(), body.end());
    } else if (signature == 'C') {
        // Holds the buffer's capacity on the way into compress2 and the bytes really written
        // afterwards, so only that many are copied out.
        uLongf size = compressBound(body.size());
        std::vector<std::uint8_t> packed(size);
        EXPECT_EQ(compress2(packed.data(), &size, body.data(), body.size(), 9), Z_OK);
        out.insert(out.end(), packed.begin(), packed.begin() + size);
    } else {
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 6);
        // The filter list ends at the LZMA_VLI_UNKNOWN entry; without it the encoder would read
        // past the array.
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        std::uint8_t properties[5];
        EXPECT_EQ(lzma_properties_encode(&filters[0], properties), LZMA_OK);
        std::vector<std::uint8_t> packed(body.size() + 1024);
        std::size_t used = 0;
        // A raw encode emits no header of its own, so the packed size and the 5 property bytes a
        // decoder needs are written separately below. The size leaves those 5 bytes out.
        EXPECT_EQ(lzma_raw_buffer_encode(filters, nullptr, body.data(), body.size(), packed.data(),
                                         &used, packed.size()),
                  LZMA_OK);
        PutLe32(out, static_cast<std::uint32_t>(used));
        out.insert(out.end(), properties, properties + 5);
        out.insert(out.end(), packed.begin(), packed.begin() + used);
    }
    return out;
}

QString WriteMovie(const std::filesystem::path& path) {
    testing_support::WriteBytes(path, Movie('F', MovieBody(550 * 20, 400 * 20, 24 * 256, 10)));
    return Q(path);
}

// Needs offset + size to lie within the block, as nothing here checks it. Text that fills the
// field without a NUL ends at the field's edge, and an odd last byte is ignored.
QString Posted::Text(std::size_t offset, std::size_t size) const {
    QString text;
    for (std::size_t i = offset; i + 1 < offset + size; i += 2) {
        const char16_t unit = static_cast<char16_t>(block[i] | block[i + 1] << 8);
        if (unit == 0) break;
        text += QChar(unit);
    }
    return text;
}

bool MessageHost::event(QEvent* event) {
    if (event->type() != platform::WindowMessageEvent::EventType()) return QWidget::event(event);
    const auto* message = static_cast<platform::WindowMessageEvent*>(event);
    Posted posted;
    posted.number = message->Message();
    // Both parameters are plain numbers here, so this must return before the code below treats
    // wParam as a pointer and frees it.
    if (posted.number == platform::kWmUser + 32) {
        posted.wParam = message->WParam();
        posted.lParam = message->LParam();
        received.push_back(std::move(posted));
        return true;
    }
    EXPECT_EQ(message->LParam(), 0);
    if (auto* block = reinterpret_cast<std::uint8_t*>(message->WParam())) {
        // The message carries no length, so the block's size follows from its number. The copy
        // must be made before the free, and a null wParam leaves hasBlock false with an empty
        // block.
        const std::size_t size = posted.number == platform::kWmUser + 30 ? 52 : 404;
        posted.hasBlock = true;
        posted.block.assign(block, block + size);
        std::free(block);
    }
    received.push_back(std::move(posted));
    return true;
}

std::vector<Posted> MessageHost::Take() {
    // Delivers this widget's queued window messages at once, without running an event loop. The
    // list is emptied on return, so each call yields what arrived since the last one.
    QCoreApplication::sendPostedEvents(this, platform::WindowMessageEvent::EventType());
    return std::exchange(received, {});
}

}  // namespace editor_testing
