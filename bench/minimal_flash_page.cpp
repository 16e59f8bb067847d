// The yardstick of the maker's clickable menu: the smallest program that shows one page holding
// the same Flash player playing the same menu movie. It ends once its window is shown
// (QBK_EXIT_WHEN_SHOWN, as QBKMaker does) or once the movie's first frame is on screen.
//
//   minimal_flash_page MOVIE
#include <QApplication>
#include <QTimer>

#include "platform/qt/flash_player.h"

int main(int argc, char** argv) {
    platform::FlashPlayer::PrepareApplication();
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const bool shownOnly = qEnvironmentVariableIsSet("QBK_EXIT_WHEN_SHOWN");
    if (!shownOnly) platform::FlashPlayer::Preload();
    QWidget page;
    page.resize(1024, 740);
    auto* player = new platform::FlashPlayer(&page);
    player->setGeometry(59, 80, 906, 570);
    player->SetMovie(QString::fromLocal8Bit(argv[1]));
    page.show();
    if (shownOnly || !player->EngineActive()) {
        QTimer::singleShot(0, &page, [] { QCoreApplication::exit(0); });
    } else {
        QObject::connect(player, &platform::FlashPlayer::FrameShown, &page, [] { QCoreApplication::exit(0); });
    }
    return app.exec();
}
