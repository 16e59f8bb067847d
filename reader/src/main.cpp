// QBKReader: reads the books the maker makes, through the container library beside it.
//
//   QBKReader [--page N] [book.qbk]
//
// QBK_SCREENSHOT=file saves a picture of the window once it is shown (a Flash book: once its
// movie's first frame is on screen, a bounded wait), then quits;
// QBK_READER_DIR names another folder whose "Reader/QBK/" is the book folder.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "book_shelf.h"
#include "platform/qstring_path.h"
#include "platform/qt/flash_player.h"
#include "platform/qt/qt_translations.h"
#include "reader_window.h"

int main(int argc, char** argv) {
    platform::FlashPlayer::PrepareApplication();  // a Flash book plays in a web view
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
    // The book named on the command line, byte for byte: the parser's text of an argument that
    // is not UTF-8 has lost its bytes, so the argument is taken from argv (Qt has removed its
    // own options from it by now).
    QStringList books = parser.positionalArguments();
    if (!books.isEmpty()) {
        for (int i = argc - 1; i >= 1; --i)
            if (QFile::decodeName(argv[i]) == books.first()) {
                books.first() = platform::QStringFromPathBytes(std::string_view(argv[i]));
                break;
            }
    }
    if (!books.isEmpty() && window.OpenBook(platform::AbsolutePathQString(books.first())) &&
        parser.isSet(pageOption))
        window.GoToPage(parser.value(pageOption).toInt());

    const QString screenshot = qEnvironmentVariable("QBK_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        // Taken from the screen where there is one: a movie's web view draws through a surface
        // of its own that a widget grab leaves out.
        const auto take = [&window, screenshot] {
            QPixmap picture;
            if (QScreen* screen = window.screen();
                screen && QGuiApplication::platformName() == QLatin1String("xcb"))
                picture = screen->grabWindow(window.winId());
            if (picture.isNull()) picture = window.grab();
            QApplication::exit(picture.save(screenshot) ? 0 : 1);
        };
        auto* movie = window.findChild<platform::FlashPlayer*>(QStringLiteral("Panel_Flash"));
        if (movie != nullptr && movie->isVisible() && movie->EngineActive()) {
            QObject::connect(movie, &platform::FlashPlayer::FrameShown, &window,
                             [&window, take] { QTimer::singleShot(800, &window, take); });
            QTimer::singleShot(90000, &window, take);
        } else {
            QTimer::singleShot(1200, &window, take);
        }
    }
    return QApplication::exec();
}
