// The yardstick of the maker's start: the smallest Qt widget program that shows a window and
// ends once it is shown, as QBKMaker does with QBK_EXIT_WHEN_SHOWN.
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("minimal"));
    window.resize(1024, 740);
    window.show();
    QTimer::singleShot(0, &window, [] { QCoreApplication::exit(0); });
    return app.exec();
}
