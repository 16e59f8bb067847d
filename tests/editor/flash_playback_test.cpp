// The Flash player playing real movies in its web view (Ruffle): script commands, the menu
// buttons, pictures of frames, and a movie kept off the network. Every test starts the web
// engine, so they live in this one program; each waits on state with generous bounds.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <functional>

#include "platform/qt/flash_player.h"

using platform::FlashPlayer;

namespace {

constexpr int kEngineWaitMs = 180000;  // a cold web engine on a busy machine

QString TestMovie(const char* name) {
    return QStringLiteral(QBK_TEST_MOVIES "/") + QLatin1String(name);
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

void Pause(int ms) {
    WaitFor([] { return false; }, ms);
}

class FlashPlayback : public ::testing::Test {
protected:
    void SetUp() override { qputenv("QBK_FLASH_ENGINE", QBK_FLASH_ENGINE_MODULE); }

    // A player on screen with a movie; records its script commands.
    void Show(const QString& movie, QSize size) {
        player.resize(size);
        QObject::connect(&player, &FlashPlayer::FSCommand,
                         [this](const QString& command, const QString& arguments) {
                             commands << command + QLatin1Char('|') + arguments;
                         });
        QObject::connect(&player, &FlashPlayer::FrameShown, [this] { ++framesShown; });
        player.SetMovie(movie);
        player.show();
        ASSERT_TRUE(player.EngineActive()) << "the web engine did not start";
        ASSERT_TRUE(WaitFor([this] { return framesShown > 0; }, kEngineWaitMs))
            << "the movie was never drawn";
    }

    FlashPlayer player;
    QStringList commands;
    int framesShown = 0;
};

TEST_F(FlashPlayback, FirstFrameScriptCommandsReachTheSignalInOrder) {
    Show(TestMovie("fscommand.swf"), QSize(100, 100));
    ASSERT_TRUE(WaitFor([this] { return commands.size() >= 2; }, 30000)) << commands.join(',').toStdString();
    EXPECT_EQ(commands, (QStringList{QStringLiteral("hello|world"), QStringLiteral("second|2 words")}));
}

// Each menu button, clicked at its centre once the entrance is over, raises "qbk" with its
// argument. Centres follow the generator's layout: five cards 146 wide, 24 apart,
// centred on the 906-wide stage, their middles 312 down.
TEST_F(FlashPlayback, EveryMenuButtonRaisesItsBookType) {
    const struct {
        const char* argument;
        QPoint centre;
    } buttons[] = {{"1", {113, 312}}, {"2", {283, 312}}, {"3", {453, 312}},
                   {"5", {623, 312}}, {"4", {793, 312}}};
    for (const char* language : {"main_r_GB.swf", "main_r_Big.swf", "main_r_En.swf"}) {
        SCOPED_TRACE(language);
        commands.clear();
        framesShown = 0;
        if (player.Movie().isEmpty()) {
            Show(QStringLiteral(QBK_PROGRAM_FOLDER "/") + QLatin1String(language), QSize(906, 570));
        } else {
            player.SetMovie(QStringLiteral(QBK_PROGRAM_FOLDER "/") + QLatin1String(language));
            ASSERT_TRUE(WaitFor([this] { return framesShown > 0; }, kEngineWaitMs));
        }
        Pause(2500);  // the entrance animation (30 frames at 24 a second)
        for (const auto& button : buttons) {
            const QString expected = QStringLiteral("qbk|") + QLatin1String(button.argument);
            // A click the page is too busy for is tried again; only the first command counts.
            bool raised = false;
            for (int attempt = 0; attempt < 5 && !raised; ++attempt) {
                QWidget* target = player.childAt(button.centre);
                ASSERT_NE(target, nullptr);
                const QPoint at = target->mapFrom(&player, button.centre);
                QTest::mouseMove(target, at);
                QTest::mousePress(target, Qt::LeftButton, {}, at);
                QTest::mouseRelease(target, Qt::LeftButton, {}, at, 30);
                raised = WaitFor([&] { return !commands.filter(QStringLiteral("qbk|")).isEmpty(); }, 8000);
            }
            ASSERT_TRUE(raised) << "button " << button.argument;
            // The menu's last frame also says it has settled ("menu", "settled"); only the
            // button's command counts here.
            commands.removeAll(QStringLiteral("menu|settled"));
            ASSERT_FALSE(commands.isEmpty());
            EXPECT_EQ(commands.first(), expected);
            Pause(300);
            commands.clear();
        }
    }
}

// A player never shown paints the movie's frame: the blue background on the left, the red
// rectangle on the right half.
TEST_F(FlashPlayback, SnapshotShowsTheMoviesColours) {
    player.SetMovie(TestMovie("colours.swf"));
    const QImage picture = player.Snapshot(QSize(200, 100));
    ASSERT_TRUE(player.EngineActive());
    ASSERT_EQ(picture.size(), QSize(200, 100));
    const auto near = [](QRgb pixel, QRgb want) {
        return std::abs(qRed(pixel) - qRed(want)) < 24 && std::abs(qGreen(pixel) - qGreen(want)) < 24 &&
               std::abs(qBlue(pixel) - qBlue(want)) < 24;
    };
    for (QPoint p : {QPoint(20, 20), QPoint(60, 80), QPoint(90, 50)})
        EXPECT_TRUE(near(picture.pixel(p), qRgb(0x20, 0x40, 0x80))) << p.x() << "," << p.y() << " "
                                                                    << std::hex << picture.pixel(p);
    for (QPoint p : {QPoint(110, 20), QPoint(150, 50), QPoint(190, 90)})
        EXPECT_TRUE(near(picture.pixel(p), qRgb(0xE0, 0x20, 0x20))) << p.x() << "," << p.y() << " "
                                                                    << std::hex << picture.pixel(p);
}

// The movie's getURL calls to a web address reach nothing: a local server hears no request.
TEST_F(FlashPlayback, WebAddressesAreNeverRequested) {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 47613)) GTEST_SKIP() << "port 47613 is taken";
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        ++connections;
        while (QTcpSocket* socket = server.nextPendingConnection()) socket->close();
    });
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    Show(TestMovie("weburl.swf"), QSize(100, 100));
    ASSERT_TRUE(WaitFor([this] { return commands.contains(QStringLiteral("done|")); }, 30000));
    Pause(2000);
    EXPECT_EQ(connections, 0);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore) << "no window opened";
}

}  // namespace
