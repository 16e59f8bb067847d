// QBKReader: reads the books the maker makes, through the container library beside it.
//
//   QBKReader [--page N] [book.qbk]
//
// QBK_SCREENSHOT=file saves a picture of the window once it is shown, then quits;
// QBK_READER_DIR names another folder whose "Reader/QBK/" is the book folder.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include "book_shelf.h"
#include "platform/qt/qt_translations.h"
#include "reader_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QBKReader"));
    QApplication::setOrganizationName(QStringLiteral("Ombrevix"));
    platform::qt::InstallQtTranslations();  // Qt's own buttons and dialogs

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("Page to open at."),
                                  QStringLiteral("N"));
    parser.addOption(pageOption);
    parser.addPositionalArgument(QStringLiteral("book"), QStringLiteral("A .qbk book to open."));
    parser.process(app);

    const QString appDir = QApplication::applicationDirPath();
    const QString home = qEnvironmentVariableIsEmpty("QBK_READER_DIR")
                             ? appDir
                             : QDir(qEnvironmentVariable("QBK_READER_DIR")).absolutePath();
    reader::ReaderWindow window({appDir + QStringLiteral("/libOmbrevix.so"),
                                 reader::BookFolderOf(home), platform::RegistryStore(), appDir});
    window.show();
    const QStringList books = parser.positionalArguments();
    if (!books.isEmpty() && window.OpenBook(QDir::current().absoluteFilePath(books.first())) &&
        parser.isSet(pageOption))
        window.GoToPage(parser.value(pageOption).toInt());

    const QString screenshot = qEnvironmentVariable("QBK_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(1200, &window, [&window, screenshot] {
            const bool saved = window.grab().save(screenshot);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}
