// The page editor's document file ("document.xml" of a project) on arbitrary bytes: read into a
// new document, and what is read written and read again the same way.
#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <cstdlib>
#include <memory>

#include "document/document_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text boxes are measured with fonts: a GUI application, without a display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static std::unique_ptr<QGuiApplication> application(new QGuiApplication(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString folder = QString::fromStdU16String(fuzzing::ScratchFolder());
    editor::BookDocument document;
    editor::DocumentFileExtras extras;
    QString error;
    if (!editor::ReadDocumentBytes(bytes, folder, document, extras, &error)) return 0;
    // A document that was read is written whole and reads back.
    const QByteArray written = editor::WriteDocumentBytes(document, extras);
    editor::BookDocument again;
    editor::DocumentFileExtras againExtras;
    if (!editor::ReadDocumentBytes(written, folder, again, againExtras, &error)) std::abort();
    if (editor::WriteDocumentBytes(again, againExtras) != written) std::abort();
    return 0;
}
