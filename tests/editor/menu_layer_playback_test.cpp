// The menu movies beside their native layers, played in the web engine: the layer draws the
// movie's settled frame (so the movie takes over without a visible jump), and a click at a
// point found in the movie's own drawing raises in the layer exactly what it raises in the
// movie, in the three languages.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <functional>

#include "platform/qt/flash_player.h"
#include "platform/qt/menu_layer.h"

using platform::FlashPlayer;
using platform::MenuLayer;

namespace {

constexpr int kEngineWaitMs = 180000;  // a cold web engine on a busy machine

bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

int Luminance(QRgb pixel) { return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000; }

// The middles of the light cards on the dark menu, left to right, found in a picture of the
// movie: the tallest band of rows that are light for a third of their width, and in it the
// runs of columns that are light for a third of its height.
QList<QPoint> CardMiddles(const QImage& picture) {
    const auto light = [&](int x, int y) { return Luminance(picture.pixel(x, y)) > 215; };
    int top = -1, bottom = -1, start = -1;
    for (int y = 0; y <= picture.height(); ++y) {
        int count = 0;
        if (y < picture.height())
            for (int x = 0; x < picture.width(); ++x) count += light(x, y);
        if (count > picture.width() / 3) {
            if (start < 0) start = y;
        } else if (start >= 0) {
            if (y - 1 - start > bottom - top) top = start, bottom = y - 1;
            start = -1;
        }
    }
    QList<QPoint> middles;
    if (top < 0) return middles;
    int runStart = -1;
    for (int x = 0; x <= picture.width(); ++x) {
        int count = 0;
        if (x < picture.width())
            for (int y = top; y <= bottom; ++y) count += light(x, y);
        const bool card = count > (bottom - top) / 3;
        if (card && runStart < 0) runStart = x;
        if (!card && runStart >= 0) {
            if (x - runStart > 40) middles << QPoint((runStart + x - 1) / 2, (top + bottom) / 2);
            runStart = -1;
        }
    }
    return middles;
}

// Presses and releases the left button at a point of a widget, on the child widget there.
void ClickAt(QWidget* widget, QPoint at) {
    QWidget* target = widget->childAt(at);
    if (target == nullptr) target = widget;
    const QPoint local = target->mapFrom(widget, at);
    QTest::mouseMove(target, local);
    QTest::mousePress(target, Qt::LeftButton, {}, local);
    QTest::mouseRelease(target, Qt::LeftButton, {}, local, 30);
}

TEST(MenuLayerPlayback, TheLayerDrawsTheSettledMovieAndRaisesWhatTheMovieRaises) {
    qputenv("QBK_FLASH_ENGINE", QBK_FLASH_ENGINE_MODULE);
    FlashPlayer player;
    player.resize(906, 570);
    QStringList commands;
    QObject::connect(&player, &FlashPlayer::FSCommand, [&](const QString& command, const QString& arguments) {
        commands << command + u'|' + arguments;
    });
    for (const char* name : {"main_r_GB.swf", "main_r_Big.swf", "main_r_En.swf"}) {
        SCOPED_TRACE(name);
        const QString movie = QStringLiteral(QBK_PROGRAM_FOLDER "/") + QLatin1String(name);
        MenuLayer layer;
        ASSERT_TRUE(layer.Load(movie));
        layer.resize(player.size());
        const QString settled = layer.SettledCommand() + u'|' + layer.SettledArguments();

        commands.clear();
        player.SetMovie(movie);
        player.show();
        ASSERT_TRUE(player.EngineActive()) << "the web engine did not start";
        ASSERT_TRUE(WaitFor([&] { return commands.contains(settled); }, kEngineWaitMs))
            << "the movie never raised " << settled.toStdString();
        const QImage drawn = player.Snapshot(player.size()).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(drawn.size(), player.size());

        // The layer's picture is the movie's settled frame: no visible jump at the hand-over.
        const QImage native = layer.Picture();
        // QBK_TEST_KEEP_PICTURES=1 keeps both pictures in /tmp to look at.
        if (qEnvironmentVariableIsSet("QBK_TEST_KEEP_PICTURES")) {
            drawn.save(QStringLiteral("/tmp/%1-movie.png").arg(QLatin1String(name)));
            native.save(QStringLiteral("/tmp/%1-layer.png").arg(QLatin1String(name)));
        }
        qint64 difference = 0;
        int far = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = native.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                difference += d;
                far += d > 48;
            }
        }
        const double pixels = double(drawn.width()) * drawn.height();
        EXPECT_LT(difference / pixels, 4.0) << "the layer's picture is not the movie's last frame";
        EXPECT_LT(far / pixels, 0.01);

        // Points found in the movie's drawing: the movie and the layer raise the same command.
        const QList<QPoint> middles = CardMiddles(drawn);
        ASSERT_EQ(middles.size(), 5);
        QStringList fromMovie, fromLayer;
        for (const QPoint& at : middles) {
            commands.clear();
            bool raised = false;
            for (int attempt = 0; attempt < 5 && !raised; ++attempt) {  // a busy page misses one
                ClickAt(&player, at);
                raised = WaitFor([&] { return !commands.filter(QStringLiteral("qbk|")).isEmpty(); }, 8000);
            }
            ASSERT_TRUE(raised) << "the movie raised nothing at " << at.x() << "," << at.y();
            fromMovie << commands.filter(QStringLiteral("qbk|")).first();
            QStringList layerCommands;
            const auto connection = QObject::connect(&layer, &MenuLayer::FSCommand,
                [&](const QString& command, const QString& arguments) { layerCommands << command + u'|' + arguments; });
            ClickAt(&layer, at);
            QObject::disconnect(connection);
            ASSERT_EQ(layerCommands.size(), 1) << "at " << at.x() << "," << at.y();
            fromLayer << layerCommands.first();
        }
        EXPECT_EQ(fromLayer, fromMovie);
        EXPECT_EQ(fromMovie, (QStringList{"qbk|1", "qbk|2", "qbk|3", "qbk|5", "qbk|4"}));
    }
}

// A movie other than the one a layer was made from finds no layer.
TEST(MenuLayerPlayback, AnotherMovieFindsNoLayer) {
    MenuLayer layer;
    EXPECT_FALSE(layer.Load(QStringLiteral(QBK_TEST_MOVIES "/colours.swf")));
    EXPECT_FALSE(layer.Loaded());
    EXPECT_TRUE(layer.Load(QStringLiteral(QBK_PROGRAM_FOLDER "/main_r_En.swf")));
    EXPECT_FALSE(layer.Load(QStringLiteral(QBK_PROGRAM_FOLDER "/no-such-movie.swf")));
    EXPECT_FALSE(layer.Loaded()) << "a failed load leaves nothing of the earlier layer";
}

}  // namespace
