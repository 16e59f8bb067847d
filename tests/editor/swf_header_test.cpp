/*
 * Checks the reading of movie headers and the poster that FlashPlayer paints when no movie is
 * running. The header tests build movies in memory and hand the bytes straight to the parser,
 * intact, cut short or filled with garbage. The player tests write such bytes into a scratch
 * folder, load them by path and compare snapshots with those of a player that has no movie. The
 * last test points an environment variable at an engine that does not exist, and so has to put the
 * old value back for the tests after it.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "editor_fixtures.h"
#include "platform/qt/flash_player.h"
#include "platform/qt/swf_header.h"
#include "test_support.h"

using platform::FlashPlayer;
using platform::ParseSwfHeader;
using platform::SwfCompression;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

using editor_testing::Movie;
using editor_testing::MovieBody;
using Bytes = std::vector<std::uint8_t>;

// Borrows the bytes without copying, so they must outlive the view. A temporary from Movie()
// passed within the same expression lives until the parser has returned.
std::string_view View(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// One row of the table: the letter that starts the signature, the compression it must be read as,
// and a name that becomes the end of the test's name, so it must be unique and hold letters and
// digits.
struct CompressionCase {
    const char* name;
    char signature;
    SwfCompression compression;
};

class SwfHeaderOfEachCompression : public ::testing::TestWithParam<CompressionCase> {};

TEST_P(SwfHeaderOfEachCompression, GivesStageRateAndFrames) {
    const auto& c = GetParam();
    // Stage sizes are stored in twentieths of a pixel and the rate as 8.8 fixed point: 550 × 20
    // reads back as 550 pixels, and (24 × 256 + 128) / 256 as 24.5 frames a second.
    const Bytes body = MovieBody(550 * 20, 400 * 20, 24 * 256 + 128, 120);
    const auto header = ParseSwfHeader(View(Movie(c.signature, body)));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->compression, c.compression);
    EXPECT_EQ(header->version, 10);
    // The length counts the 8 bytes of the header and the body before compression, so the same sum
    // holds for all three signatures.
    EXPECT_EQ(header->fileLength, 8 + body.size());
    EXPECT_EQ(header->stageWidth, 550);
    EXPECT_EQ(header->stageHeight, 400);
    EXPECT_DOUBLE_EQ(header->frameRate, 24.5);
    EXPECT_EQ(header->frameCount, 120);
}

INSTANTIATE_TEST_SUITE_P(Table, SwfHeaderOfEachCompression,
                         ::testing::Values(CompressionCase{"FWS", 'F', SwfCompression::None},
                                           CompressionCase{"CWS", 'C', SwfCompression::Zlib},
                                           CompressionCase{"ZWS", 'Z', SwfCompression::Lzma}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SwfHeader, RefusesWhatIsNoMovie) {
    // The two cut rows below are prefixes of this movie, built in the same way as those accepted
    // above, so it is the missing bytes that must cause the refusal.
    const Bytes good = Movie('F', MovieBody(100, 100, 256, 1));
    // Both garbage rows begin with a known signature, which takes the parser past that check; it
    // must then fail on the data behind it and return no header.
    Bytes compressedGarbage{'C', 'W', 'S', 9, 50, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Bytes lzmaGarbage{'Z', 'W', 'S', 9, 50, 0, 0, 0, 9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::vector<std::pair<const char*, Bytes>> rows = {
        {"empty", {}},
        {"wrongSignature", {'X', 'W', 'S', 9, 8, 0, 0, 0, 0x50, 0, 0, 0}},
        {"headerOnly", Bytes(good.begin(), good.begin() + 8)},
        {"cutInsideFrameCount", Bytes(good.begin(), good.begin() + 8 + 5)},
        {"compressedGarbage", compressedGarbage},
        {"lzmaGarbage", lzmaGarbage},
    };
    for (const auto& [name, bytes] : rows) EXPECT_FALSE(ParseSwfHeader(View(bytes))) << name;
}

TEST(SwfHeader, ShippedSampleMovieReads) {
    // The path is a macro set by the build. Nothing is known here about the movie, so the test
    // asks just for positive values.
    const auto header = platform::ReadSwfHeader(QStringLiteral(QBK_SAMPLE_MOVIE));
    ASSERT_TRUE(header.has_value());
    EXPECT_GT(header->stageWidth, 0);
    EXPECT_GT(header->frameCount, 0);
}

TEST(FlashPlayerPoster, MovieFramesSnapshotAndScriptCommand) {
    ScratchDir dir;
    WriteBytes(dir / "m.swf", Movie('C', MovieBody(320 * 20, 240 * 20, 12 * 256, 30)));
    FlashPlayer player;
    // Set by name through Qt's property system and read back through the getter, so the test also
    // covers the declaration of the property.
    player.setProperty("Movie", QString::fromStdString((dir / "m.swf").string()));
    EXPECT_EQ(player.Movie(), QString::fromStdString((dir / "m.swf").string()));
    EXPECT_EQ(player.TotalFrames(), 30);
    const QImage atStart = player.Snapshot(QSize(160, 120));
    EXPECT_EQ(atStart.size(), QSize(160, 120));
    // A new player without a movie gives the empty poster of the same size to compare with.
    EXPECT_NE(atStart, FlashPlayer().Snapshot(QSize(160, 120))) << "the poster names the movie";
    player.GotoFrame(12);
    EXPECT_EQ(player.CurrentFrame(), 12);
    EXPECT_NE(player.Snapshot(QSize(160, 120)), atStart) << "the poster shows the frame";
    // Frames count from 0 and a jump is held within the movie: with 30 frames, 500 ends at 29 and
    // −4 at 0.
    player.GotoFrame(500);
    EXPECT_EQ(player.CurrentFrame(), 29);
    player.GotoFrame(-4);
    EXPECT_EQ(player.CurrentFrame(), 0);

    QStringList raised;
    // The lambda runs directly inside RaiseScriptCommand, so the list is filled by the time that
    // call returns.
    QObject::connect(&player, &FlashPlayer::FSCommand,
                     [&](const QString& command, const QString& arguments) {
                         raised << command << arguments;
                     });
    player.RaiseScriptCommand(QStringLiteral("qbk"), QStringLiteral("1"));
    EXPECT_EQ(raised, (QStringList{QStringLiteral("qbk"), QStringLiteral("1")}));
}

TEST(FlashPlayerPoster, UnreadableMovieStillShowsAPoster) {
    ScratchDir dir;
    WriteBytes(dir / "broken.swf", {'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v', 'i', 'e'});
    FlashPlayer player;
    player.SetMovie(QString::fromStdString((dir / "broken.swf").string()));
    EXPECT_FALSE(player.Header().has_value());
    EXPECT_EQ(player.TotalFrames(), 0);
    // With no frames there is no last frame to stop at; the current frame must stay 0 and not
    // become −1.
    player.GotoFrame(3);
    EXPECT_EQ(player.CurrentFrame(), 0);
    const QImage poster = player.Snapshot(QSize(200, 100));
    const QImage blank = FlashPlayer().Snapshot(QSize(200, 100));
    EXPECT_NE(poster, blank) << "the file name is written on the poster";
}

// Without a web engine (here: its module cannot be found) the player shows and paints its poster
// and nothing breaks; showing, playing and frame jumps keep working on the poster.
TEST(FlashPlayerPoster, StandsInWhenTheEngineCannotStart) {
    ScratchDir dir;
    const QByteArray before = qgetenv("QBK_FLASH_ENGINE");
    // Set before the player is created. The scratch folder holds no such file, so loading the
    // engine has to fail.
    qputenv("QBK_FLASH_ENGINE", QByteArray::fromStdString((dir / "libQBKFlashEngine.so").string()));
    WriteBytes(dir / "m.swf", Movie('F', MovieBody(320 * 20, 240 * 20, 12 * 256, 30)));
    {
        // The inner block destroys the player before the variable is restored.
        FlashPlayer player;
        player.resize(160, 120);
        player.SetMovie(QString::fromStdString((dir / "m.swf").string()));
        player.show();
        player.Play();
        EXPECT_FALSE(player.EngineActive());
        // The image is not filled first, so its pixels are undefined until DrawPoster has covered
        // them all, as the comparisons below require. Its format also matters: the grabbed widget
        // is converted to it before comparing.
        QImage poster(160, 120, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&poster);
        player.DrawPoster(painter, poster.rect());
        painter.end();
        EXPECT_EQ(player.Snapshot(QSize(160, 120)), poster);
        EXPECT_EQ(player.grab().toImage().convertToFormat(poster.format()), poster);
        player.GotoFrame(3);
        EXPECT_EQ(player.CurrentFrame(), 3);
        // Play() was called above, but without an engine the player must not report that it is
        // playing.
        EXPECT_FALSE(player.Playing());
    }
    qputenv("QBK_FLASH_ENGINE", before);
}

}  // namespace
