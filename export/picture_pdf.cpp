#include "picture_pdf.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <cstring>
#include <memory>

namespace qbkexport {
namespace {

// A page is as many points as its picture has pixels (page sizes are whole points).
constexpr double kPixelsPerInch = 72.0;

}  // namespace

bool WritePicturePdf(const std::vector<std::string>& pictures, const std::string& path,
                     const std::string& title, const std::string& author, std::string& error) {
    if (pictures.empty()) {
        error = "there are no pictures to write";
        return false;
    }
    // QPdfWriter needs the GUI application's fonts and painting; a program without one (qbk)
    // gets an offscreen one for the call.
    struct Quiet {
        QtMessageHandler previous = nullptr;
        bool active = false;
        ~Quiet() {
            if (active) qInstallMessageHandler(previous);
        }
    } quiet;
    std::unique_ptr<QGuiApplication> application;  // ends before quiet does
    static int argc = 1;
    static char name[] = "qbk";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        // Qt's notes about the session it was started in are no business of a command line.
        quiet.previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
        });
        quiet.active = true;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    QImage first;
    {
        QImageReader reader(QString::fromStdString(pictures.front()));
        if (!reader.read(&first)) {
            error = "the picture " + pictures.front() + " does not decode";
            return false;
        }
    }
    QPdfWriter writer(QString::fromStdString(path));
    writer.setTitle(QString::fromStdString(title));
    writer.setCreator(QString::fromStdString(author.empty() ? std::string("QBK Maker") : author));
    writer.setResolution(static_cast<int>(kPixelsPerInch));
    const auto layoutFor = [](const QImage& image) {
        const QSizeF points(image.width() * 72.0 / kPixelsPerInch, image.height() * 72.0 / kPixelsPerInch);
        return QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    };
    writer.setPageLayout(layoutFor(first));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = "cannot write " + path;
        return false;
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        QImage image;
        if (i == 0) {
            image = std::move(first);
        } else {
            QImageReader reader(QString::fromStdString(pictures[i]));
            if (!reader.read(&image)) {
                painter.end();
                error = "the picture " + pictures[i] + " does not decode";
                return false;
            }
            writer.setPageLayout(layoutFor(image));
            writer.newPage();
        }
        painter.drawImage(QRectF(0, 0, writer.width(), writer.height()), image);
    }
    if (!painter.end()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace qbkexport

#ifdef QBK_EXPORT_PDF_MODULE
// The module's one entry, for programs that load it by path. error receives up to errorSize
// bytes with its NUL. 1 written, 0 not.
extern "C" __attribute__((visibility("default"))) int QbkWritePicturePdf(
    const char* const* pictures, int count, const char* path, const char* title, const char* author,
    char* error, int errorSize) {
    std::vector<std::string> list(pictures, pictures + count);
    std::string problem;
    if (qbkexport::WritePicturePdf(list, path, title, author, problem)) return 1;
    if (errorSize > 0) {
        std::strncpy(error, problem.c_str(), static_cast<std::size_t>(errorSize) - 1);
        error[errorSize - 1] = '\0';
    }
    return 0;
}
#endif
