// Page objects: geometry, hit tests, the three drags, text boxes, colours and animation.
#include <gtest/gtest.h>

#include "document/geometry.h"
#include "document/image_archive.h"
#include "document/text_box_archive.h"
#include "editor_fixtures.h"
#include "test_support.h"

using namespace editor;
using editor_testing::WriteAnimatedGif;
using editor_testing::WritePicture;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

// The key colours frame pictures are drawn in.
constexpr QRgb kFrameKey = 0xFF24211D;
constexpr QRgb kBackKey = 0xFFDDDDDC;

// The fields are written directly, so the centre, corners, handles and zones match them only after
// the closing UpdateGeometry. Every value is narrowed to 16 bits.
CImageArchive Picture(int x, int y, int width, int height, int rotation = 0) {
    CImageArchive picture;
    picture.x = static_cast<std::int16_t>(x);
    picture.y = static_cast<std::int16_t>(y);
    picture.width = static_cast<std::int16_t>(width);
    picture.height = static_cast<std::int16_t>(height);
    picture.rotation = static_cast<std::int16_t>(rotation);
    picture.UpdateGeometry();
    return picture;
}

// The picture every geometry case starts from: (100, 100) sized 200 × 100.
CImageArchive Sample(int rotation = 0) { return Picture(100, 100, 200, 100, rotation); }

// Each handle reaches 8 pixels to either side of its corner: 100 - 8 = 92 to 100 + 8 = 108. A
// rotation zone starts 8 pixels inside the corner and ends 20 outside it, so for (300, 200) it
// runs from 292 to 320. The bounds add only 12 pixels around the picture, less than the zones
// reach.
TEST(PictureGeometry, UnrotatedCentreHandlesAndZones) {
    const CImageArchive p = Sample();
    EXPECT_EQ(p.center, QPoint(200, 150));
    EXPECT_EQ(p.corners, (Quad{QPoint(100, 100), QPoint(300, 100), QPoint(300, 200), QPoint(100, 200)}));
    EXPECT_EQ(p.cornerHandles[0], (Quad{QPoint(92, 92), QPoint(108, 92), QPoint(108, 108), QPoint(92, 108)}));
    EXPECT_EQ(p.rotateZones[2], (Quad{QPoint(292, 192), QPoint(320, 192), QPoint(320, 220), QPoint(292, 220)}));
    EXPECT_EQ(p.rotateZones[0][0], QPoint(80, 80));
    EXPECT_EQ(p.rotateZones[1][0], QPoint(292, 80));
    EXPECT_EQ(p.rotateZones[3][2], QPoint(108, 220));
    EXPECT_EQ(p.GetBounds(), RectFromEdges(88, 88, 312, 212));
}

// A positive rotation turns clockwise on the screen: an offset (x, y) from the centre becomes (-y,
// x). Corner 0 lies at (-100, -50), turns to (50, -100) and lands on (250, 50). The turned corners
// span 150 to 250 by 50 to 250, and 12 pixels on each side give the bounds.
TEST(PictureGeometry, QuarterTurnMovesCornersAboutTheCentre) {
    const CImageArchive p = Sample(90);
    EXPECT_EQ(p.center, QPoint(200, 150));
    EXPECT_EQ(p.corners[0], QPoint(250, 50));
    EXPECT_EQ(p.corners[2], QPoint(150, 250));
    EXPECT_EQ(p.cornerHandles[0][0], QPoint(258, 42)) << "handles turn with the picture";
    EXPECT_EQ(p.GetBounds(), RectFromEdges(138, 38, 262, 262));
}

TEST(PictureHitTests, EdgesHandlesZonesAndTheirOrder) {
    const CImageArchive p = Sample();
    // Handles and zones are numbered from 1, clockwise from the top-left corner of the unturned
    // picture, and 0 means none was hit. So number 3 belongs to corners[2].
    struct Row {
        QPoint point;
        bool inside;
        int handle;
        int zone;
    };
    const std::vector<Row> rows = {
        {{100, 100}, true, 1, 1},   // the top-left pixel lies in handle 1 and zone 1
        {{299, 199}, true, 3, 3},   // the last pixel inside
        {{300, 150}, false, 0, 0},  // right edge excluded
        {{200, 200}, false, 0, 0},  // bottom edge excluded
        {{107, 107}, true, 1, 1},
        {{108, 108}, true, 0, 0},   // just past handle 1 and zone 1
        {{85, 85}, false, 0, 1},    // outside the corner: rotation zone only
        {{315, 215}, false, 0, 3},  // 15 pixels outside corner 3
        {{320, 220}, false, 0, 0},
        {{200, 150}, true, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.x() << "," << row.point.y());
        EXPECT_EQ(p.HitTest(row.point), row.inside);
        EXPECT_EQ(p.HitCornerHandle(row.point), row.handle);
        EXPECT_EQ(p.HitRotateZone(row.point), row.zone);
    }
    // Turned by 45 degrees the corners lie elsewhere: the old top-left corner is outside and
    // the top of the turned quadrilateral above the old rectangle is inside.
    const CImageArchive turned = Picture(0, 0, 100, 100, 45);
    // The square's centre is (50, 50) and half its diagonal about 70.7. The point (2, 2) is 48 +
    // 48 = 96 away along the two axes, beyond that, while the top corner near (50, -21) leaves
    // (50, -15) inside.
    EXPECT_FALSE(turned.HitTest({2, 2}));
    EXPECT_TRUE(turned.HitTest({50, -15}));
}

// The bounds go from 88, 88, 312, 212 to 98, 83, 322, 207. Repainting the union covers both the
// place the picture left and the one it now takes.
TEST(PictureDrags, MoveUnitesOldAndNewBounds) {
    CImageArchive p = Sample();
    const QRect invalid = p.MoveBy({10, -5});
    EXPECT_EQ(p.Rect(), QRect(110, 95, 200, 100));
    EXPECT_EQ(p.center, QPoint(210, 145));
    EXPECT_EQ(invalid, RectFromEdges(88, 83, 322, 212));
}

// The corner counts from 1, and the expected rectangle is the picture's before rotation is
// applied, as Rect() gives it.
struct ResizeCase {
    const char* name;
    int x, y, width, height, rotation, corner;
    QPoint delta;
    bool changed;
    QRect after;
};

class PictureResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(PictureResize, DragsTheEdgesOfTheCornersQuadrant) {
    const auto& c = GetParam();
    CImageArchive p = Picture(c.x, c.y, c.width, c.height, c.rotation);
    const QRect before = p.GetBounds();
    // Starts out non-empty, so the check for an empty rectangle proves that a refused resize
    // clears it rather than leaving it alone.
    QRect invalid(1, 1, 1, 1);
    EXPECT_EQ(p.ResizeBy(c.corner, c.delta, invalid), c.changed);
    EXPECT_EQ(p.Rect(), c.after);
    if (c.changed) EXPECT_EQ(invalid, before.united(p.GetBounds()));
    else EXPECT_TRUE(invalid.isEmpty());
}

// All rows work on the unrotated edges. Corner 2 dragged by (10, 10) moves the top from 100 to 110
// and the right edge from 300 to 310, leaving 210 × 90. A width of 1 is still accepted, while 0 or
// less refuses the whole drag. In the flipped rows (4, 6) acts as (4, -6): corner 1 moves the top
// to -6 and the right edge to 104, and corner 4 moves the left edge to 4 and the bottom from 100
// to 94.
INSTANTIATE_TEST_SUITE_P(
    Table, PictureResize,
    ::testing::Values(
        ResizeCase{"corner3ToOnePixel", 100, 100, 200, 100, 0, 3, {-199, 0}, true, {100, 100, 1, 100}},
        ResizeCase{"corner3ToNothingIgnored", 100, 100, 200, 100, 0, 3, {-200, 0}, false, {100, 100, 200, 100}},
        ResizeCase{"corner3PastLeftIgnored", 100, 100, 200, 100, 0, 3, {-250, 0}, false, {100, 100, 200, 100}},
        ResizeCase{"corner1Grows", 100, 100, 200, 100, 0, 1, {-10, -5}, true, {90, 95, 210, 105}},
        ResizeCase{"corner2", 100, 100, 200, 100, 0, 2, {10, 10}, true, {100, 110, 210, 90}},
        ResizeCase{"corner4", 100, 100, 200, 100, 0, 4, {10, 10}, true, {110, 100, 190, 110}},
        // Turned half way round, corner 1 lies bottom right of the centre.
        ResizeCase{"halfTurnCorner1DragsRightAndBottom", 100, 100, 200, 100, 180, 1, {10, 20}, true, {100, 100, 210, 120}},
        // Turned by 45 degrees, corner 1 of a square lies straight above the centre: quadrant 2
        // with the vertical delta applied the other way.
        ResizeCase{"cornerAboveCentreFlipsVertical", 0, 0, 100, 100, 45, 1, {4, 6}, true, {0, -6, 104, 106}},
        // Corner 4 of that square lies straight left of the centre: quadrant 4, flipped.
        ResizeCase{"cornerLeftOfCentreFlipsVertical", 0, 0, 100, 100, 45, 4, {4, 6}, true, {4, 0, 96, 94}},
        ResizeCase{"noSuchCorner", 100, 100, 200, 100, 0, 5, {10, 10}, false, {100, 100, 200, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// Angle 0 points left of the centre and grows clockwise: 90 is above, 180 right, 270 below. Just
// left of straight below the result is -89 rather than 271, so callers that subtract two angles
// have to bring the difference back into range. The centre itself answers 0.
TEST(PointerAngle, AgreesWithBothSidesOfTheVertical) {
    const QPoint c(200, 150);
    struct Row {
        QPoint offset;
        int angle;
    };
    const std::vector<Row> rows = {
        {{-10, 0}, 0},  {{-10, -10}, 45}, {{-1, -100}, 89}, {{0, -100}, 90},  {{1, -100}, 91},
        {{10, 0}, 180}, {{10, 10}, 225},  {{1, 100}, 269},  {{0, 100}, 270},  {{-1, 100}, -89},
        {{0, 0}, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PointerAngle(c + row.offset, c), row.angle) << row.offset.x() << "," << row.offset.y();
}

// The new rotation is the one at the press plus the pointer's angle now minus its angle at the
// press, brought into 0 to 359. The picture therefore does not jump to the pointer when a drag
// begins.
TEST(PictureDrags, RotateKeepsThePointersOffset) {
    CImageArchive p = Sample();
    QRect invalid;
    // Pressed left of the centre (angle 0), dragged straight above it (angle 90).
    EXPECT_EQ(p.RotateTo(0, PointerAngle({100, 150}, p.center), {200, 50}, invalid), 90);
    EXPECT_EQ(p.rotation, 90);
    EXPECT_EQ(p.corners[0], QPoint(250, 50));
    // A fresh Sample() stands for the picture before the turn, since p has already been changed.
    EXPECT_EQ(invalid, Sample().GetBounds().united(p.GetBounds()));
    // Pressed above (90) on a picture at 10 degrees, dragged left (0): 280.
    p.RotateTo(10, 90, {100, 150}, invalid);
    // 10 + (0 - 90) = -80, which becomes 280.
    EXPECT_EQ(p.rotation, 280);
    // Straight below, then a little to the left: one degree on.
    p.RotateTo(0, PointerAngle({200, 250}, p.center), {199, 250}, invalid);
    // The pointer's angle goes from 270 to -89, so 0 + (-89 - 270) = -359 becomes 1. The break in
    // the angle below the centre does not show in the rotation.
    EXPECT_EQ(p.rotation, 1);
}

// Odd numbers go up to the next even one, negative ones too: -3 becomes -2, not -4.
TEST(Rounding, EvenUpAndColours) {
    const std::vector<std::pair<int, int>> evenUp = {{0, 0}, {1, 2}, {2, 2}, {3, 4}, {99, 100}, {-1, 0}, {-3, -2}};
    for (const auto& [v, expected] : evenUp) EXPECT_EQ(EvenUp(v), expected) << v;
    // A COLORREF keeps red in its lowest byte: 12 is red, 34 green and 56 blue. The order is
    // reversed for ARGB and the alpha is set to FF.
    EXPECT_EQ(ArgbFromColorRef(0x00563412), 0xFF123456u);
    EXPECT_EQ(ArgbFromColorRef(static_cast<std::int32_t>(0xFF0000FF)), 0xFFFF0000u) << "top byte ignored";
}

// The text box of the examples: picture 400 × 200 at (10, 20); text left 10 %, top 20 %,
// width 80 %, height 50 %, placed at (50, 60) sized 320 × 100.
CTextBoxArchive SampleBox() {
    CTextBoxArchive box;
    box.picture = Picture(10, 20, 400, 200);
    box.textLeftPct = 10;
    box.textTopPct = 20;
    box.textWidthPct = 80;
    box.textHeightPct = 50;
    // Worked out by hand, as nothing here lays the text out: 10 + 400 × 10 % = 50, 20 + 200 × 20 %
    // = 60, 400 × 80 % = 320 and 200 × 50 % = 100.
    box.textPart.x = 50;
    box.textPart.y = 60;
    box.textPart.width = 320;
    box.textPart.height = 100;
    return box;
}

TEST(TextBox, TextAreaFollowsThePictureByPercentages) {
    CTextBoxArchive box = SampleBox();
    box.textPart.x = 51;  // whatever placed it, a resize lays it out anew
    QRect invalid;
    EXPECT_FALSE(box.ResizeBy(3, {-500, 0}, invalid)) << "refused: picture unchanged";
    EXPECT_EQ(box.textPart.Rect(), QRect(50, 60, 320, 100));
    // The return value cannot tell a refused drag from an accepted one here; the picture's
    // rectangle and the invalid area do.
    EXPECT_FALSE(box.ResizeBy(3, {100, 50}, invalid)) << "a text box always answers false";
    EXPECT_EQ(box.picture.Rect(), QRect(10, 20, 500, 250));
    EXPECT_FALSE(invalid.isEmpty());
    // From the 500 × 250 picture: 10 + 50 = 60, 20 + 50 = 70, 80 % of 500 = 400, and 50 % of 250 =
    // 125, raised to the even 126.
    EXPECT_EQ(box.textPart.Rect(), QRect(60, 70, 400, 126));

    const QRect before = box.GetBounds();
    const QRect moved = box.MoveBy({5, 7});
    EXPECT_EQ(moved, before.united(box.GetBounds()));
    EXPECT_EQ(box.picture.Rect().topLeft(), QPoint(15, 27));
    EXPECT_EQ(box.textPart.Rect().topLeft(), QPoint(65, 77));
    EXPECT_EQ(box.HitRotateZone({0, 0}), 0) << "text boxes do not rotate";
}

TEST(TextBox, FitFrameToTextGrowsTheFrameAroundTheText) {
    CTextBoxArchive box = SampleBox();
    box.FitFrameToText(320, 150);
    EXPECT_EQ(box.textPart.Rect(), QRect(50, 60, 320, 150));
    // The text grew from 100 to 150 high, so the frame grows by the same factor from 200 to 300.
    // The text stays at y 60, which has to be 20 % of 300 below the frame's top, so the top moves
    // to 0.
    EXPECT_EQ(box.picture.Rect(), QRect(10, 0, 400, 300));
    EXPECT_EQ(box.picture.corners[2], QPoint(410, 300)) << "geometry updated";

    CTextBoxArchive empty = SampleBox();
    empty.textPart.width = 0;
    empty.textPart.height = 0;
    empty.FitFrameToText(30, 20);  // no scale from an empty area: the frame keeps its size
    EXPECT_EQ(empty.picture.Rect().size(), QSize(400, 200));
}

TEST(TextBox, ColoursAndLinks) {
    CTextBoxArchive box = SampleBox();
    EXPECT_FALSE(box.picture.recolor);
    box.SetFrameColor(0x000000FF);
    box.SetBackColor(-1);
    EXPECT_TRUE(box.picture.recolor);
    EXPECT_EQ(box.frameColor, 0x000000FF);
    EXPECT_EQ(box.picture.colorMap[0], std::make_pair(kFrameKey, 0xFFFF0000u));
    // Read as a COLORREF this is blue DC, green DD, red DD, the same colour as kBackKey. The key
    // is then mapped to itself and the background keeps the colour it is drawn in.
    EXPECT_EQ(box.backColor, 0x00DCDDDD) << "negative leaves the background";
    EXPECT_EQ(box.picture.colorMap[1].second, kBackKey);

    box.picture.link.linkKind = kLinkExternal;
    box.picture.link.linkUrl = QStringLiteral("http://example.org");
    // Both parts carry the link, so the checks after ClearLink show that it clears the text part
    // as well as the picture.
    box.textPart.link = box.picture.link;
    QString url;
    // A value no page has, to show that an external link leaves the page number untouched.
    std::int16_t page = -1;
    EXPECT_EQ(box.GetLink(url, page), kLinkExternal);
    EXPECT_EQ(url, QStringLiteral("http://example.org"));
    EXPECT_EQ(page, -1);
    box.ClearLink();
    EXPECT_EQ(box.GetLinkKind(), kLinkNone);
    EXPECT_EQ(box.textPart.link.linkKind, kLinkNone);
    EXPECT_TRUE(box.textPart.link.linkUrl.isEmpty());
}

TEST(PictureProbe, AnimationFrameEndsAndNaturalSize) {
    ScratchDir dir;
    CImageArchive gif;
    gif.picturePath = WriteAnimatedGif(dir / "a.gif", {10, 20, 30});
    gif.ProbePicture();
    EXPECT_EQ(gif.animated, 1);
    EXPECT_EQ(gif.frameCount, 3);
    // Running totals of the frame times: 10, 10 + 20 = 30, 30 + 30 = 60.
    EXPECT_EQ(gif.frameEnds, (std::vector<std::int32_t>{10, 30, 60}));
    EXPECT_EQ(gif.naturalWidth, 1);

    CImageArchive still;
    still.picturePath = WritePicture(dir / "s.png", 37, 21, Qt::red);
    still.ProbePicture();
    EXPECT_EQ(still.animated, 0);
    EXPECT_TRUE(still.frameEnds.empty());
    EXPECT_EQ(QSize(still.naturalWidth, still.naturalHeight), QSize(37, 21));

    CImageArchive oneFrame;
    oneFrame.picturePath = WriteAnimatedGif(dir / "one.gif", {50});
    oneFrame.ProbePicture();
    // A GIF with a single frame counts as a still picture.
    EXPECT_EQ(oneFrame.animated, 0);

    WriteBytes(dir / "junk.jpg", {1, 2, 3});
    CImageArchive junk;
    junk.picturePath = editor_testing::Q(dir / "junk.jpg");
    junk.ProbePicture();
    EXPECT_EQ(QSize(junk.naturalWidth, junk.naturalHeight), QSize(0, 0));
}

}  // namespace
