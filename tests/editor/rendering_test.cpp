// Page rendering: the module's pictures, the spine shade, page composition, object drawing,
// selection and animation, checked on rendered pixels.
#include <gtest/gtest.h>

#include <QPainter>

#include "control/qbk_maker_ctl_ctrl.h"
#include "document/image_archive.h"
#include "document/text_box_archive.h"
#include "editor_fixtures.h"
#include "render/page_painter.h"
#include "render/text_layout.h"
#include "test_support.h"

using namespace editor;
using editor_testing::LibraryPath;
using editor_testing::WriteAnimatedGif;
using editor_testing::WritePicture;
using testing_support::ScratchDir;

namespace {

// The key colours frame pictures are drawn in.
constexpr QRgb kFrameKey = 0xFF24211D;
// With recolor left on, a text box's picture swaps this colour for the box's back colour and
// kFrameKey for its frame colour. TextBoxFrameKeyColoursAreRemapped checks both swaps.
constexpr QRgb kBackKey = 0xFFDDDDDC;

// Draws objects outside a control and counts what they ask of it.
class RecordingHost : public DrawHost {
public:
    // The objects drawn through this host are pictures and text, so it has no player window to
    // give and no timer to run.
    PlayerWindowPtr CreatePlayerWindow(const QRect&, const QString&) override { return nullptr; }
    void StartAnimationTimer() override {}
    // Reads the file again at every call and keeps nothing, so loads counts the requests of the
    // drawing code one for one. The size asked for is ignored, and the caller gets the picture in
    // its own size.
    QImage LoadPicture(const QString& path, int frame, QSize) override {
        ++loads;
        return ReadPictureFrame(path, frame);
    }
    int loads = 0;
};

// RGB32 pixels read back with an alpha of 0xFF, so they compare directly with qRgb() values.
QImage WhiteSpread() {
    QImage image(SpreadWidth, SpreadHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// True when some pixel of area differs from white.
bool HasInk(const QImage& image, const QRect& area) {
    // Clipping keeps pixel() inside the image. An area wholly outside gives an empty rectangle,
    // the loops do not run, and the result is false, so a check that expects no ink also passes
    // for a misplaced area.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
}

// One channel stands for the level, which holds where red, green and blue are equal. The ramp test
// confirms that on one pixel.
int Grey(QRgb pixel) { return qGreen(pixel); }

// A text block in DejaVu Sans with a cell height of 20 pixels.
CTextArchive TextBlock(const QRect& rect, const QString& text) {
    // Position and size go into 16-bit fields, so rectangles must stay within that range. Fields
    // not set here keep the defaults of CTextArchive; the tests then change lineSpace, direction
    // or dcMode on the copy they get.
    CTextArchive block;
    block.fontFace = QStringLiteral("DejaVu Sans");
    block.fontSize = 20;
    block.x = static_cast<std::int16_t>(rect.x());
    block.y = static_cast<std::int16_t>(rect.y());
    block.width = static_cast<std::int16_t>(rect.width());
    block.height = static_cast<std::int16_t>(rect.height());
    block.text = text;
    return block;
}

// The object drawn alone on a white spread.
QImage Rendered(CQBKObject& object) {
    QImage page = WhiteSpread();
    RecordingHost host;
    QPainter painter(&page);
    // The whole spread is passed as the invalid rectangle, so no part of the object is skipped for
    // lying outside it.
    object.Draw(painter, page.rect(), host);
    return page;
}


// Reads the ramp along its top row: white up to column 14, darkening to the spine at 88 to 90,
// then lightening until it is white again from 161. The neighbour comparisons allow equal steps,
// so the exact values are pinned just at the turning points.
TEST(ModulePictures, SpineRampAndHandleButton) {
    const QImage ramp(QStringLiteral(":/qbkmakerctl/bitmap203.bmp"));
    ASSERT_EQ(ramp.size(), QSize(176, 2));
    for (int j = 0; j <= 14; ++j) EXPECT_EQ(Grey(ramp.pixel(j, 0)), 255) << j;
    for (int j = 15; j < 87; ++j) EXPECT_GE(Grey(ramp.pixel(j, 0)), Grey(ramp.pixel(j + 1, 0))) << j;
    EXPECT_LT(Grey(ramp.pixel(15, 0)), 255);
    EXPECT_EQ(Grey(ramp.pixel(87, 0)), 0xAD);
    for (int j = 88; j <= 90; ++j) EXPECT_EQ(Grey(ramp.pixel(j, 0)), 0x99) << j;
    EXPECT_EQ(Grey(ramp.pixel(91, 0)), 154);
    for (int j = 91; j < 161; ++j) EXPECT_LE(Grey(ramp.pixel(j, 0)), Grey(ramp.pixel(j + 1, 0))) << j;
    for (int j = 161; j < 176; ++j) EXPECT_EQ(Grey(ramp.pixel(j, 0)), 255) << j;
    EXPECT_EQ(ramp.pixel(40, 0), qRgb(Grey(ramp.pixel(40, 0)), Grey(ramp.pixel(40, 0)), Grey(ramp.pixel(40, 0))));

    const QImage button(QStringLiteral(":/qbkmakerctl/bitmap207.bmp"));
    ASSERT_EQ(button.size(), QSize(25, 25));
    // The corner is opaque magenta in the stored bitmap, while HandlePicture must give the same
    // pixel an alpha of 0. The grey centre stays opaque in both.
    EXPECT_EQ(button.pixel(0, 0), 0xFFFF00FFu);
    const QRgb centre = button.pixel(12, 12);
    EXPECT_TRUE(qRed(centre) == qGreen(centre) && qGreen(centre) == qBlue(centre) && qRed(centre) < 255);
    EXPECT_EQ(qAlpha(HandlePicture().pixel(0, 0)), 0) << "magenta drawn transparent";
    EXPECT_EQ(qAlpha(HandlePicture().pixel(12, 12)), 255);

    // Bitmap 1, the toolbox picture the registration names, is in the module too.
    const QImage toolbox(QStringLiteral(":/qbkmakerctl/bitmap1.bmp"));
    EXPECT_EQ(toolbox.size(), QSize(16, 15));
}

// Checks the shade twice: its alpha values by themselves, then the pixels it leaves on a white
// page, worked out again from the ramp bitmap and that alpha.
TEST(SpineShade, AlphaRampAndItsPixelsOnAPage) {
    const QImage& shade = SpineShade();
    ASSERT_EQ(shade.size(), QSize(176, 1));
    // 255 − (|j − 88| × 200 / 176 × 255 / 100), truncating at each step.
    const std::vector<std::pair<int, int>> alpha = {{0, 0}, {1, 6}, {44, 128}, {87, 255 - 2}, {88, 255}, {89, 253}, {175, 6}};
    // For column 44 the distance is 44: 44 × 200 / 176 = 50, 50 × 255 / 100 = 127, and 255 − 127 =
    // 128. Column 1 gives 98, then 249, then 6. The ends differ, 0 against 6, because column 88 is
    // one step nearer to the last column than to the first.
    for (const auto& [j, expected] : alpha) EXPECT_EQ(qAlpha(shade.pixel(j, 0)), expected) << j;

    QImage page = WhiteSpread();
    QPainter painter(&page);
    DrawSpineShade(painter);
    painter.end();
    const QImage ramp(QStringLiteral(":/qbkmakerctl/bitmap203.bmp"));
    for (int j : {0, 30, 60, 88, 120, 175}) {
        const int a = qAlpha(shade.pixel(j, 0));
        // Ordinary blending over white. At column 88 the alpha is 255 and the grey 0x99, so 153 is
        // expected; at column 0 the alpha is 0 and the page stays 255. The tolerance of 1 leaves
        // room for a different rounding in the painter.
        const int expected = (Grey(ramp.pixel(j, 0)) * a + 255 * (255 - a)) / 255;
        // The shade starts at x = 352, which puts its darkest column 88 on the spine at x = 440.
        // The three rows show that its single line of pixels is stretched over the height of the
        // page.
        for (int y : {0, 315, 629}) EXPECT_NEAR(Grey(page.pixel(352 + j, y)), expected, 1) << j << "," << y;
    }
    EXPECT_EQ(page.pixel(440, 300), qRgb(0x99, 0x99, 0x99)) << "the spine itself";
    // Columns 351 and 528 are the neighbours of the shaded range 352 to 527 and must stay
    // untouched.
    EXPECT_EQ(page.pixel(351, 300), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(528, 300), qRgb(255, 255, 255));
}

// Gives each test a new control that has no book until MakeBook is called. Tests change it through
// its methods and judge the result by the pixels of Shown.
class Rendering : public ::testing::Test {
protected:
    // The new book has two pages, the front cover 0, which is shown first, and the back cover 1.
    // Content pages are inserted from position 2.
    void MakeBook() { ASSERT_EQ(ctl.MakeQBK(2, LibraryPath()), 0); }
    // grab() paints the control into a picture without a window on the screen. The conversion
    // makes the alpha 0xFF, so pixels can be compared with qRgb() values.
    QImage Shown() { return ctl.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Declared before the control, so it is destroyed after it: the folder object outlives the
    // control that shows pictures from it.
    ScratchDir dir;
    CQBKMakerCtlCtrl ctl;
    // The initial control colour, 0x00ABE4B4 (red in the low byte).
    const QRgb controlColor = qRgb(0xB4, 0xE4, 0xAB);
};

// Kind 3 makes a flash book, for which the control paints no page. The probe at x = 440 would find
// the spine shade in a book of kind 2.
TEST_F(Rendering, BeforeMakeQBKAndInAFlashBookOnlyTheControlColour) {
    QImage shown = Shown();
    EXPECT_EQ(shown.pixel(10, 10), controlColor);
    EXPECT_EQ(shown.pixel(700, 600), controlColor);
    ASSERT_EQ(ctl.MakeQBK(3, LibraryPath()), 0);
    shown = Shown();
    EXPECT_EQ(shown.pixel(10, 10), controlColor);
    EXPECT_EQ(shown.pixel(440, 300), controlColor) << "no spine, no page";
}

TEST_F(Rendering, BackgroundOnContentSpreadsAndBlankCoverHalves) {
    // Set before the book is made, and still expected on the page inserted later: MakeQBK must not
    // drop the background.
    ctl.SetBackgroundImage(WritePicture(dir / "bg.png", 20, 20, QColor(200, 0, 0)));
    MakeBook();
    QImage cover = Shown();
    EXPECT_EQ(cover.pixel(100, 300), controlColor) << "front cover: left half blank";
    EXPECT_EQ(cover.pixel(700, 300), qRgb(255, 255, 255)) << "no background on covers";
    ctl.GotoPage(1);
    QImage back = Shown();
    EXPECT_EQ(back.pixel(100, 300), qRgb(255, 255, 255));
    EXPECT_EQ(back.pixel(700, 300), controlColor) << "back cover: right half blank";
    // InsertPage also shows the new page, so no GotoPage is needed before the grab.
    ctl.InsertPage(2);
    QImage content = Shown();
    EXPECT_EQ(content.pixel(100, 300), qRgb(200, 0, 0));
    EXPECT_EQ(content.pixel(700, 300), qRgb(200, 0, 0));
    EXPECT_NE(content.pixel(440, 300), qRgb(200, 0, 0)) << "the spine shade lies over it";

    ctl.SetControlBackColor(0x00FF0000);  // blue
    // Back to the front cover, because its blank left half is where the control colour can be
    // seen.
    ctl.GotoPage(0);
    EXPECT_EQ(Shown().pixel(100, 300), qRgb(0, 0, 255));
}

// The picture covers x 600 to 649 and y 400 to 449. The first invalid rectangle misses it, so
// nothing is loaded; the second, from (640, 440) to (659, 459), cuts its lower right corner and
// causes one load.
TEST(PictureDrawing, PictureOutsideTheInvalidRectangleIsNotRead) {
    ScratchDir dir;
    BookPage page;
    auto picture = std::make_unique<CImageArchive>();
    picture->picturePath = WritePicture(dir / "p.png", 10, 10, Qt::blue);
    picture->x = 600;
    picture->y = 400;
    picture->width = picture->height = 50;
    picture->UpdateGeometry();
    // The page owns the picture from here on, and the local pointer is empty.
    page.InsertFront(std::move(picture));
    const QImage background = WhiteSpread();
    QImage buffer = WhiteSpread();
    RecordingHost host;
    QPainter painter(&buffer);
    const PageScene scene{page, background, 0xFF000000, nullptr};
    ComposePage(painter, scene, QRect(0, 0, 100, 100), host);
    EXPECT_EQ(host.loads, 0);
    ComposePage(painter, scene, QRect(640, 440, 20, 20), host);
    EXPECT_EQ(host.loads, 1);
    painter.end();
    // (645, 445) lies in both the picture and the invalid rectangle. (610, 410) lies in the
    // picture alone and keeps the white of the buffer.
    EXPECT_EQ(buffer.pixel(645, 445), qRgb(0, 0, 255));
    EXPECT_EQ(buffer.pixel(610, 410), qRgb(255, 255, 255)) << "only the invalid rectangle is painted";
}

// The frame picture is 40 by 20, its left half in one key colour and its right half in the other.
// Drawn at (100, 100) in 400 by 200 it grows tenfold, so the halves meet at x = 300 and the probes
// at 150 and 450 lie well inside them.
TEST(PictureDrawing, TextBoxFrameKeyColoursAreRemapped) {
    ScratchDir dir;
    QImage frame(40, 20, QImage::Format_RGB32);
    frame.fill(QColor::fromRgb(kBackKey));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) frame.setPixel(x, y, kFrameKey);
    // PNG keeps colours exactly. A lossy format would shift the key colours and the remapping
    // would no longer find them.
    frame.save(editor_testing::Q(dir / "frame.png"));
    CTextBoxArchive box;
    box.picture.picturePath = editor_testing::Q(dir / "frame.png");
    box.picture.x = 100;
    box.picture.y = 100;
    box.picture.width = 400;
    box.picture.height = 200;
    box.UpdateGeometry();
    box.SetFrameColor(0x000000FF);  // red
    box.SetBackColor(0x0000FF00);   // green
    QImage page = Rendered(box);
    EXPECT_EQ(page.pixel(150, 200), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(450, 200), qRgb(0, 255, 0));

    // The frame and back colours stay set; turning the flag off is enough to bring the stored
    // pixels back.
    box.picture.recolor = false;  // drawn as it is
    page = Rendered(box);
    EXPECT_EQ(page.pixel(150, 200), kFrameKey);
}

// The height has room for three lines, the two gaps between them and half a line more. With a line
// height of 20 the pitch is 25 and the block is 80 high, from y = 40 to 119. A fourth line would
// start at 115, still inside the block, but would not fit, so it must be left out whole instead of
// being cut.
TEST(TextDrawing, ABlockThatHoldsThreeLinesDrawsThree) {
    const double lineHeight = LineHeight(MakeFont(QStringLiteral("DejaVu Sans"), 20, 0));
    const int lineSpace = 5;
    const double pitch = lineHeight + lineSpace;
    const int height = static_cast<int>(3 * lineHeight + 2 * lineSpace + lineHeight / 2);
    CTextArchive block = TextBlock(QRect(50, 40, 300, height), QStringLiteral("Mmm\r\nMmm\r\nMmm\r\nMmm\r\nMmm"));
    block.lineSpace = lineSpace;
    const QImage page = Rendered(block);
    for (int line = 0; line < 3; ++line)
        EXPECT_TRUE(HasInk(page, QRect(50, static_cast<int>(40 + line * pitch), 300, static_cast<int>(lineHeight))))
            << "line " << line;
    EXPECT_FALSE(HasInk(page, QRect(0, static_cast<int>(40 + 3 * pitch) - 1, 880, 200))) << "no fourth line";
}

// In dcMode the character 0xFFFF ends a line. The strip from y = 32 to 49 lies below the first
// line, so ink there means a second one. Forty-four letters are too wide for the box, and must be
// cut at its right edge, x = 410, without wrapping into that strip.
TEST(TextDrawing, SoftBreakInATextBoxIsALineBreak) {
    auto render = [](const QString& text) {
        CTextArchive part = TextBlock(QRect(10, 10, 400, 200), text);
        part.dcMode = true;
        return Rendered(part);
    };
    const QImage broken = render(QStringLiteral("MMMM") + QChar(0xFFFF) + QStringLiteral("MMMM"));
    const QImage oneLine = render(QStringLiteral("MMMMMMMM"));
    EXPECT_TRUE(HasInk(broken, QRect(10, 32, 400, 18))) << "a second line";
    EXPECT_FALSE(HasInk(oneLine, QRect(10, 32, 400, 18)));
    EXPECT_FALSE(HasInk(broken, QRect(150, 10, 300, 50))) << "the first line stops at the break";
    const QImage clipped = render(QString(44, QLatin1Char('M')));
    EXPECT_FALSE(HasInk(clipped, QRect(410, 0, 470, 630))) << "no wrapping, clipped to the box";
    EXPECT_FALSE(HasInk(clipped, QRect(10, 32, 400, 18)));
}

// Direction 0 sets the text in columns. The block's right edge is 100 + 300 = 400; with a line
// height of 23 the first column takes x 377 to 399, the second 354 to 376, and the check for
// emptiness covers 100 to 352.
TEST(TextDrawing, ColumnsRunFromTheRightEdge) {
    CTextArchive block = TextBlock(QRect(100, 50, 300, 400), QStringLiteral("MMM\r\nMMM"));
    block.direction = 0;
    const int lineHeight = static_cast<int>(LineHeight(MakeFont(block.fontFace, 20, 0)));
    const QImage page = Rendered(block);
    EXPECT_TRUE(HasInk(page, QRect(400 - lineHeight, 50, lineHeight, 40))) << "first column at the right";
    EXPECT_TRUE(HasInk(page, QRect(400 - 2 * lineHeight, 50, lineHeight, 40))) << "second to its left";
    EXPECT_FALSE(HasInk(page, QRect(100, 50, 300 - 2 * lineHeight - 1, 400)));
    // Three characters of 20 pixels end near y = 110. The check starts at 130, one character
    // further down, to allow for tolerance in the placing.
    EXPECT_FALSE(HasInk(page, QRect(400 - lineHeight, 50 + 4 * 20, lineHeight, 300))) << "three characters per column";
}

TEST_F(Rendering, SelectionFrameAndHandles) {
    MakeBook();
    ASSERT_EQ(ctl.AddImage(WritePicture(dir / "p.png", 10, 10, Qt::black), 600, 200, 200, 100, 0), 1);
    // AddImage leaves the new picture selected, so the frame and handles show without a call to
    // SetSelection.
    const QImage shown = Shown();
    const QRgb grey = 0xFFA9A9A9;
    // The frame line may fall on either side of the picture's left edge at x = 600. A mid grey in
    // the handle can come neither from the black picture nor from the white page.
    EXPECT_TRUE(shown.pixel(599, 250) == grey || shown.pixel(600, 250) == grey) << "frame";
    const QRgb inHandle = shown.pixel(596, 196);
    EXPECT_TRUE(qRed(inHandle) == qGreen(inHandle) && qRed(inHandle) > 0x80 && qRed(inHandle) < 0xFF)
        << "button face";
    EXPECT_NE(shown.pixel(593, 193), 0xFFFF00FFu) << "magenta is transparent";
    // Leaving the page and coming back drops the selection. The probe lies outside the picture, so
    // it turns white once the handle is gone.
    ctl.GotoPage(1);
    ctl.GotoPage(0);
    EXPECT_EQ(Shown().pixel(596, 196), qRgb(255, 255, 255)) << "no selection after a page change";
}

TEST_F(Rendering, FlashDragPaintsOnlyCopyTheLastComposedPage) {
    MakeBook();
    ASSERT_EQ(ctl.AddImage(WritePicture(dir / "p.png", 10, 10, Qt::black), 500, 200, 200, 100, 0), 1);
    // This paint composes the page that the paints during the drag then copy, so it has to come
    // before SetFlashDragging.
    EXPECT_EQ(Shown().pixel(600, 250), qRgb(0, 0, 0));
    ctl.SetFlashDragging(true);
    // The picture leaves the page, yet stays visible until dragging ends and the page is composed
    // again.
    ctl.RemoveAllTag(0);
    EXPECT_EQ(Shown().pixel(600, 250), qRgb(0, 0, 0));
    ctl.SetFlashDragging(false);
    EXPECT_EQ(Shown().pixel(600, 250), qRgb(255, 255, 255));
}

TEST_F(Rendering, AnimationShowsEachFrameForItsTicks) {
    MakeBook();
    // Frames alternate black and white; frame ends 10, 30, 60.
    ASSERT_EQ(ctl.AddImage(WriteAnimatedGif(dir / "a.gif", {10, 20, 30}), 600, 100, 40, 40, 0), 1);
    // The cast relies on AddImage having selected the new picture. The pointer stays usable after
    // the page changes below, because the page keeps the object.
    auto* picture = static_cast<CImageArchive*>(ctl.Selection());
    ctl.GotoPage(1);
    ctl.GotoPage(0);  // without the selection frame over it
    EXPECT_EQ(Shown().pixel(620, 120), qRgb(0, 0, 0));
    EXPECT_TRUE(ctl.AnimationTimerActive()) << "drawing an animated picture starts the timer";

    struct Step {
        int ticks;  // in all, from the start
        int frame;
        int count;
    };
    int done = 0;
    // A tick either raises tickCount or, once the count has reached the end of the frame, moves to
    // the next frame without counting. So frame 0 lasts to tick 10, tick 11 shows frame 1 with the
    // count still 10, and tick 31 brings it to 30. Tick 63 wraps to frame 0 and clears the count:
    // one round takes 63 ticks, 60 counted and 3 for the changes.
    for (const Step& step : {Step{10, 0, 10}, Step{11, 1, 10}, Step{31, 1, 30}, Step{32, 2, 30},
                             Step{62, 2, 60}, Step{63, 0, 0}, Step{73, 0, 10}, Step{74, 1, 10}}) {
        // The ticks are given by hand, without waiting for the timer. done carries over between
        // the steps, because the table holds totals.
        for (; done < step.ticks; ++done) ctl.AnimationTick();
        EXPECT_EQ(picture->currentFrame, step.frame) << step.ticks;
        EXPECT_EQ(picture->tickCount, step.count) << step.ticks;
    }
    // Frames 0 and 2 are black, so white can come from frame 1 alone.
    EXPECT_EQ(Shown().pixel(620, 120), qRgb(255, 255, 255)) << "frame 1 shows";

    ctl.GotoPage(1);
    ctl.AnimationTick();
    EXPECT_FALSE(ctl.AnimationTimerActive()) << "no animated picture on the page";
}

}  // namespace
