/*
 * Turns the bytes of text files into strings, with the decoder picked by the leading mark.
 * JoinTextFiles reads each path through ReadTextFile, which hands the whole content to DecodeText;
 * that decodes both UTF-16 orders itself, passes marked UTF-8 to DecodeBookUtf8 and leaves the
 * rest to platform::DecodeAnsi. Each file is judged on its own, so files of different encodings
 * can be joined.
 */
#include "text_decoding.h"

#include <QFile>
#include <QFileInfo>

#include "platform/codepage.h"
#include "platform/qstring_path.h"

namespace editor {
namespace {

// Unsigned, because a plain char may be negative from hex 80 up and would spoil the comparisons
// and shifts.
std::uint8_t Byte(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

}  // namespace

QString DecodeBookUtf8(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::uint8_t lead = Byte(bytes, at);
        if (lead == 0) break;
        int length = 0;
        std::uint32_t value = 0;
        if (lead < 0x80) length = 1, value = lead;
        else if (lead < 0xC0) return QString();  // a following byte where a lead belongs
        else if (lead < 0xE0) length = 2, value = lead & 0x1Fu;
        else if (lead < 0xF0) length = 3, value = lead & 0x0Fu;
        else if (lead < 0xF8) length = 4, value = lead & 0x07u;
        else if (lead < 0xFC) length = 5, value = lead & 0x03u;
        else if (lead < 0xFE) length = 6, value = lead & 0x01u;
        else return QString();
        if (at + length > bytes.size()) break;  // a sequence cut by the end of the file
        // For E4 B8 AD the lead gives 4, then 4 << 6 | 38 is 138 and 138 << 6 | 2D is 4E2D, all in
        // hex.
        for (int k = 1; k < length; ++k) value = value << 6 | (Byte(bytes, at + k) & 0x3Fu);
        text.append(QChar(static_cast<char16_t>(value & 0xFFFFu)));
        at += length;
    }
    return text;
}

QString DecodeText(std::string_view bytes) {
    if (bytes.size() >= 2 && Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xFE) {
        // Seven bytes give (7 - 2) / 2 = 2 units. Zero units stay in the text here, unlike in the
        // big-endian branch.
        const std::size_t units = (bytes.size() - 2) / 2;
        QString text(static_cast<qsizetype>(units), Qt::Uninitialized);
        for (std::size_t i = 0; i < units; ++i)
            text[static_cast<qsizetype>(i)] =
                QChar(static_cast<char16_t>(Byte(bytes, 2 + 2 * i) | Byte(bytes, 3 + 2 * i) << 8));
        return text;
    }
    if (bytes.size() >= 2 && Byte(bytes, 0) == 0xFE && Byte(bytes, 1) == 0xFF) {
        QString text;
        for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
            const auto unit = static_cast<char16_t>(Byte(bytes, at) << 8 | Byte(bytes, at + 1));
            if (unit == 0) break;
            text.append(QChar(unit));
        }
        return text;
    }
    if (bytes.size() >= 3 && Byte(bytes, 0) == 0xEF && Byte(bytes, 1) == 0xBB &&
        Byte(bytes, 2) == 0xBF)
        return DecodeBookUtf8(bytes.substr(3));
    const std::u16string ansi = platform::DecodeAnsi(bytes);
    return QString::fromUtf16(ansi.data(), static_cast<qsizetype>(ansi.size()));
}

std::optional<QString> ReadTextFile(const QString& path) {
    const auto file = platform::OpenFileForReading(path);  // by the bytes of its name
    if (!file) return std::nullopt;
    // The view below points into bytes, which therefore has to live until DecodeText has returned
    // its own string.
    const QByteArray bytes = file->readAll();
    return DecodeText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QString JoinTextFiles(const QStringList& paths) {
    QString joined;
    for (const QString& path : paths)
        if (const auto text = ReadTextFile(path)) joined += *text;
    return joined;
}

}  // namespace editor
