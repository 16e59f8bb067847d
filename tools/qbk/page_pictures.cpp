// The page-picture module: Qt's image readers and the JPEG writer behind PreparePagePicture.
#include "page_pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <QImageWriter>
#include <QPainter>
#include <QtGlobal>

namespace qbk {
namespace {

// JPEG of an image, padded with a comment segment after the start marker up to the smallest
// size a page picture may have.
std::string EncodeJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    // A picture with transparency is laid on white, as the page shows it.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, image);
    if (!writer.write(opaque)) return {};
    std::string jpeg(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (jpeg.size() < kSmallestPagePicture && jpeg.size() >= 2) {
        const std::size_t fill = kSmallestPagePicture - jpeg.size();
        const std::size_t length = std::max<std::size_t>(fill, 4) - 2;  // the segment counts its length field
        std::string segment = "\xFF\xFE";
        segment += static_cast<char>((length >> 8) & 0xFF);
        segment += static_cast<char>(length & 0xFF);
        segment += std::string(length - 2, ' ');
        jpeg.insert(2, segment);
    }
    return jpeg;
}

// A JPEG whose data stops before its end marker still decodes (the rest grey): the end marker
// must follow the last scan.
bool JpegComplete(const QByteArray& bytes) {
    const qsizetype scan = bytes.lastIndexOf("\xFF\xDA");
    const qsizetype end = bytes.lastIndexOf("\xFF\xD9");
    return scan >= 0 && end > scan;
}

void Silent(QtMsgType, const QMessageLogContext&, const QString&) {}

// Keeps the decoders' complaints about damaged data off the terminal: qbk words its own.
class QuietDecoders {
public:
    QuietDecoders() : previous_(qInstallMessageHandler(Silent)) {}
    ~QuietDecoders() { qInstallMessageHandler(previous_); }
    QuietDecoders(const QuietDecoders&) = delete;
    QuietDecoders& operator=(const QuietDecoders&) = delete;

private:
    QtMessageHandler previous_;
};

}  // namespace

PagePicture PreparePagePicture(const std::string& path) {
    PagePicture page;
    // Opened by its bytes: QFile would turn a name that is not UTF-8 into another name.
    QByteArray bytes;
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            page.problem = std::string("cannot be read: ") + std::strerror(fd < 0 ? errno : EISDIR);
            if (fd >= 0) ::close(fd);
            return page;
        }
        char chunk[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof(chunk));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                page.problem = std::string("cannot be read: ") + std::strerror(errno);
                ::close(fd);
                return page;
            }
            if (n == 0) break;
            bytes.append(chunk, n);
        }
        ::close(fd);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QuietDecoders quiet;
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    const bool jpeg = format == "jpeg" || format == "jpg";
    const QImage image = reader.read();
    if (format.isEmpty()) {
        page.problem = "not a picture";
        return page;
    }
    if (image.isNull() || (jpeg && !JpegComplete(bytes))) {
        page.problem = "a damaged " + format.toUpper().toStdString() + " picture";
        return page;
    }
    const bool shown = jpeg || format == "bmp";
    if (shown && bytes.size() >= static_cast<qsizetype>(kSmallestPagePicture)) {
        page.state = PagePicture::State::AsIs;
        return page;
    }
    page.jpeg = EncodeJpeg(image);
    if (page.jpeg.empty()) {
        page.problem = "cannot be converted to JPEG";
        return page;
    }
    page.state = PagePicture::State::Converted;
    return page;
}

}  // namespace qbk

// The module's one entry point, looked up by name once the module is loaded.
extern "C" __attribute__((visibility("default"))) void QbkPreparePagePicture(const char* path,
                                                                            qbk::PagePicture* page) {
    *page = qbk::PreparePagePicture(path);
}
