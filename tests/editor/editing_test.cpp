// Editing in the control with QTest mouse and key events: selection, drags, typing into text
// boxes, the player windows' own moves, and the two notifications posted to the host.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "control/host_notifications.h"
#include "control/qbk_maker_ctl_ctrl.h"
#include "control/shockwave_flash.h"
#include "control/text_box_editor.h"
#include "document/flash_archive.h"
#include "document/image_archive.h"
#include "document/text_box_archive.h"
#include "editor_fixtures.h"
#include "platform/qt/window_message.h"
#include "render/text_box_layout.h"
#include "render/text_layout.h"
#include "test_support.h"

using namespace editor;
using editor_testing::LibraryPath;
using editor_testing::Posted;
using Host = editor_testing::MessageHost;
using editor_testing::Q;
using editor_testing::WriteMovie;
using editor_testing::WritePicture;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

// The mark of a soft break in a box's stored text, put where a line wraps. A break typed by the
// user is stored as CRLF instead.
constexpr char16_t kSoft = u'\xFFFF';

// A press at a point of the page and whether it should post (a message, or a block).
struct PressCase {
    const char* name;
    QPoint at;
    bool expected;
};

// Tests start on page 2 of a new magazine, in a control at the host's origin. They send events to
// the control or its child windows and read the results from the document objects and from the
// messages the host collected; Take empties that queue, so a test calls it before the step it
// wants to observe.
class Editing : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(SpreadWidth, SpreadHeight);
        ctl->move(0, 0);
        // The host must be shown for its children to be visible and take the keyboard focus, which
        // the editor tests check.
        host.show();
        ASSERT_EQ(ctl->MakeQBK(2, LibraryPath()), 0);
        // InsertPage answers the index of the new page, 2, because the magazine starts with its
        // two covers as pages 0 and 1.
        ASSERT_EQ(ctl->InsertPage(2), 2);
    }
    // Whatever is still queued is taken (and its block released) before the host goes.
    void TearDown() override { host.Take(); }

    // A picture at rect, selected as AddImage leaves it.
    CImageArchive* AddPicture(const QRect& rect, const std::string& name = "p.png") {
        // The source picture is 40 x 30 whatever rect is, so the size on the page comes from the
        // arguments of AddImage.
        const QString path = WritePicture(dir / name, 40, 30, Qt::blue);
        EXPECT_EQ(ctl->AddImage(path, static_cast<std::int16_t>(rect.x()),
                                static_cast<std::int16_t>(rect.y()),
                                static_cast<std::int16_t>(rect.width()),
                                static_cast<std::int16_t>(rect.height()), 0),
                  1);
        // Gives null if the selection is not a picture; tests that use the pointer depend on the
        // add having worked.
        return dynamic_cast<CImageArchive*>(ctl->Selection());
    }
    // A text box without a frame picture whose text area is all of rect, in DejaVu Sans 20.
    CTextBoxArchive* AddBox(const QRect& rect, std::int16_t align = 0) {
        // The numbers 0, 0, 100, 100 are percentages of the box and make the text area cover all
        // of it. The three colours differ from one another, so a test that reads a message block
        // can tell which field it got.
        EXPECT_EQ(ctl->AddTextBox(
                      QString(), static_cast<std::int16_t>(rect.x()),
                      static_cast<std::int16_t>(rect.y()), static_cast<std::int16_t>(rect.width()),
                      static_cast<std::int16_t>(rect.height()), 0, 0, 100, 100, 0x00112233,
                      0x00445566, QStringLiteral("DejaVu Sans"), 0x00778899, 20, kStyleBold, align),
                  1);
        return dynamic_cast<CTextBoxArchive*>(ctl->Selection());
    }
    void Press(QPoint p) { QTest::mousePress(ctl, Qt::LeftButton, {}, p); }
    void Release(QPoint p) { QTest::mouseRelease(ctl, Qt::LeftButton, {}, p); }
    void Click(QPoint p) { QTest::mouseClick(ctl, Qt::LeftButton, {}, p); }
    // Clicks and answers what the click posted.
    std::vector<Posted> ClickAndTake(QPoint p) {
        // Messages queued before the click are answered too, so a caller wanting just this click's
        // messages calls Take first.
        Click(p);
        return host.Take();
    }
    // Press at from, move in two steps to to, release.
    void Drag(QPoint from, QPoint to) {
        // The halfway point gives the control two moves, so an error that adds up from move to
        // move would show in the final rectangle.
        Press(from);
        QTest::mouseMove(ctl, from + (to - from) / 2);
        QTest::mouseMove(ctl, to);
        Release(to);
    }
    // A press on empty page area leaves nothing selected.
    void ClickEmpty() { Click(QPoint(860, 610)); }
    // Typing mode, the editor opened on box by a press in its text area.
    TextBoxEditor* OpenEditorOn(CTextBoxArchive* box) {
        // The point two pixels inside the text area's corner lies on the box even when it is
        // small. The answer is null if no editor was opened, so callers check it before typing.
        ctl->SetMakeMode(3);
        Click(box->textPart.Rect().topLeft() + QPoint(2, 2));
        return ctl->Editor();
    }
    // "word word …" at least pixels wide in font.
    static QString WordsWiderThan(const QFont& font, int pixels) {
        // Adds whole words until the width is reached, so the result is wider than asked by less
        // than one more " word". Tests use this to choose how often a text wraps.
        const QFontMetrics metrics(font);
        QString words = QStringLiteral("word");
        while (metrics.horizontalAdvance(words) < pixels) words += QStringLiteral(" word");
        return words;
    }
    // Types into the editor; "\n" is Return.
    void Type(const QString& text) {
        // Keys go one at a time to the editor that is open at that moment, so the box can grow
        // after each one. An editor has to be open already.
        for (const QChar c : text) {
            if (c == u'\n')
                QTest::keyClick(ctl->Editor(), Qt::Key_Return);
            else
                QTest::keyClicks(ctl->Editor(), QString(c));
        }
    }

    // Declared first and so destroyed last: the files outlast the host and the control that use
    // them.
    ScratchDir dir;
    Host host;
    // The host is the Qt parent and deletes the control, so no test deletes it. host must stay
    // declared before ctl, since its address is passed here.
    CQBKMakerCtlCtrl* ctl = new CQBKMakerCtlCtrl(&host);
};

// ---------------------------------------------------------------------------------------------
// Selection and drags

TEST_F(Editing, FirstPressSelectsAndASecondPressDragsByThePointersMovement) {
    CImageArchive* picture = AddPicture(QRect(100, 100, 200, 100));
    // AddImage leaves the picture selected; without this click the drag below would count as a
    // second press and move it.
    ClickEmpty();
    ASSERT_EQ(ctl->Selection(), nullptr);

    Drag(QPoint(150, 150), QPoint(190, 170));
    EXPECT_EQ(ctl->Selection(), picture);
    EXPECT_EQ(picture->Rect(), QRect(100, 100, 200, 100)) << "a first press does not drag";

    // The spy starts after the selecting press, and it is cleared again after the next press, so
    // the one entry counted belongs to the move.
    QSignalSpy repaints(ctl, &CQBKMakerCtlCtrl::AreaChanged);
    Press(QPoint(150, 150));
    EXPECT_EQ(ctl->Mouse().Mode(), MouseTool::kDragMove);
    repaints.clear();
    const QRect before = picture->GetBounds();
    // The pointer moves by (37, -17). The repaint has to cover the old and the new bounds, or the
    // picture would leave a trace at its old place.
    QTest::mouseMove(ctl, QPoint(187, 133));
    ASSERT_EQ(repaints.size(), 1);
    EXPECT_EQ(repaints[0][0].toRect(), before.united(picture->GetBounds()))
        << "exactly what MoveBy answered";
    QTest::mouseMove(ctl, QPoint(190, 170));
    Release(QPoint(190, 170));
    // The whole way from (150, 150) to (190, 170) is (40, 20), which takes the corner from (100,
    // 100) to (140, 120) with the size unchanged.
    EXPECT_EQ(picture->Rect(), QRect(140, 120, 200, 100));
    EXPECT_EQ(ctl->Mouse().Mode(), MouseTool::kDragNone);
    EXPECT_EQ(ctl->Mouse().LastPoint(), QPoint(0, 0));
}

TEST_F(Editing, CornerHandleResizesAndTheZoneOutsideRotates) {
    CImageArchive* picture = AddPicture(QRect(100, 100, 200, 100));
    // The picture is still selected from AddPicture, so the first press already takes the handle.
    // Corner 3 is the bottom right one, at (300, 200); moved by (20, 30) it gives 220 x 130.
    Drag(QPoint(300, 200), QPoint(320, 230));
    EXPECT_EQ(picture->Rect(), QRect(100, 100, 220, 130)) << "corner 3 dragged";
    EXPECT_EQ(picture->rotation, 0);

    picture->width = 200;
    picture->height = 100;
    // The centre and the corners are derived from the fields, so they have to be worked out again
    // after width and height are set by hand; the centre is read on the next line.
    picture->UpdateGeometry();
    const QPoint centre = picture->center;
    const QPoint start(315, 215);  // 15 pixels outside corner 3
    Press(start);
    EXPECT_EQ(ctl->Mouse().Mode(), MouseTool::kDragRotate);
    // During a rotation the handle index holds the angle at which the drag began, not the number
    // of a corner.
    EXPECT_EQ(ctl->Mouse().HandleIndex(), PointerAngle(start, centre));
    const QPoint end(centre.x(), centre.y() + 100);
    QTest::mouseMove(ctl, end);
    Release(end);
    // The picture turns by the difference of the two pointer angles. Adding 360 before the
    // remainder keeps it from going negative: a difference of -30 becomes 330.
    EXPECT_EQ(picture->rotation,
              (PointerAngle(end, centre) - PointerAngle(start, centre) + 360) % 360);
    EXPECT_EQ(picture->Rect(), QRect(100, 100, 200, 100)) << "rotation keeps the rectangle";
}

// The quick magazine places a picture turned in the library on the right page with the page's
// rectangle; the turned picture lay across the spine over the left page, in the editor and in
// the book made from it.
TEST_F(Editing, APictureTurnedAQuarterFillsThePlaceItWasGivenAndStaysOnItsPage) {
    const QString path = WritePicture(dir / "land.png", 60, 40, Qt::blue);
    // place is what the caller asks for and upright is the rectangle the object should store. For
    // a quarter turn the sides are swapped about the same centre: (440, 0, 440, 630) has its
    // centre at (660, 315), so 630 x 440 starts at (660 - 315, 315 - 220) = (345, 95).
    struct Case {
        const char* name;
        QRect place;
        std::int16_t rotate;
        QRect upright;
    } cases[] = {
        {"right page, a quarter", QRect(440, 0, 440, 630), 90, QRect(345, 95, 630, 440)},
        {"left page, three quarters", QRect(0, 0, 440, 630), 270, QRect(-95, 95, 630, 440)},
        {"small landscape place", QRect(100, 200, 100, 56), 90, QRect(122, 178, 56, 100)},
        {"half a turn keeps the rectangle", QRect(440, 0, 440, 630), 180, QRect(440, 0, 440, 630)},
        {"a free angle keeps the rectangle", QRect(40, 60, 360, 270), 30, QRect(40, 60, 360, 270)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ctl->AddImage(path, static_cast<std::int16_t>(c.place.x()), static_cast<std::int16_t>(c.place.y()),
                                static_cast<std::int16_t>(c.place.width()),
                                static_cast<std::int16_t>(c.place.height()), c.rotate),
                  1);
        // The pictures of earlier rows stay on the page; the selection is the one just added.
        auto* picture = dynamic_cast<CImageArchive*>(ctl->Selection());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Rect(), c.upright);
        EXPECT_EQ(picture->rotation, c.rotate);
        // At a free angle the bounds of the corners are larger than the place, so this check holds
        // for multiples of 90 degrees alone.
        if (c.rotate % 90 == 0) {
            EXPECT_EQ(BoundsOf(picture->corners), c.place) << "the place on the page, turned";
        }
    }
}

TEST_F(Editing, ATextBoxNeverRotates) {
    // The picture covers (280, 180) to (380, 280) and so contains the point (315, 215), which lies
    // 15 pixels outside the box's corner. On a selected picture such a point would start a
    // rotation.
    CImageArchive* below = AddPicture(QRect(280, 180, 100, 100));
    CTextBoxArchive* box = AddBox(QRect(100, 100, 200, 100));
    const QPoint outsideCorner(315, 215);
    Press(outsideCorner);
    EXPECT_EQ(ctl->Selection(), below) << "the picture below the pointer";
    EXPECT_EQ(ctl->Mouse().Mode(), MouseTool::kDragMove);
    Release(outsideCorner);

    // The selection is the picture now, so this removes it and leaves the box as the one object on
    // the page.
    ctl->RemoveCurTag();
    ASSERT_EQ(ctl->CurrentPage()->objects.size(), 1u);
    Click(QPoint(150, 150));
    ASSERT_EQ(ctl->Selection(), box);
    // The same press with nothing underneath clears the selection, which shows that the zone
    // outside the corner does not belong to the box.
    Press(outsideCorner);
    EXPECT_EQ(ctl->Selection(), nullptr) << "nothing lies below";
    EXPECT_EQ(ctl->Mouse().Mode(), MouseTool::kDragNone);
    Release(outsideCorner);
    EXPECT_EQ(box->picture.rotation, 0);
}

TEST_F(Editing, EveryTextBoxThatBecomesTheSelectionReportsItsFont) {
    AddPicture(QRect(500, 100, 100, 100));
    EXPECT_TRUE(host.Take().empty()) << "a picture has no font";
    AddBox(QRect(100, 100, 200, 100));
    const auto added = host.Take();
    ASSERT_EQ(added.size(), 1u) << "the added box is the selection";
    EXPECT_EQ(added[0].number, WM_TEXTBOX_FONT);
    EXPECT_EQ(added[0].Int16(36), 20) << "its font size";
    // Mode 1 neither opens an editor nor reports links, so a message counted below can only be
    // about the font.
    ctl->SetMakeMode(1);
    // Selecting the picture sets up the first row, which needs another object to be the selection.
    Click(QPoint(550, 150));
    host.Take();
    // The rows build on one another and must keep their order: the third clears the selection that
    // the second left, and the fourth needs it cleared.
    for (const PressCase& row : {PressCase{"from another selection", {150, 150}, true},
                                 PressCase{"pressed again to drag", {150, 150}, false},
                                 PressCase{"empty page area", {860, 610}, false},
                                 PressCase{"from no selection", {150, 150}, true}}) {
        SCOPED_TRACE(row.name);
        const auto posted = ClickAndTake(row.at);
        ASSERT_EQ(posted.size(), row.expected ? 1u : 0u);
        if (row.expected) {
            EXPECT_EQ(posted[0].number, WM_TEXTBOX_FONT);
        }
    }
}

TEST_F(Editing, MovesWithoutAButtonOnlyKeepTheLastPoint) {
    CImageArchive* picture = AddPicture(QRect(100, 100, 200, 100));
    // Built by hand so that it carries no button at all; with a selection such a move is
    // remembered but changes nothing in the document.
    QMouseEvent hover(QEvent::MouseMove, QPointF(40, 50), QPointF(40, 50), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(ctl, &hover);
    EXPECT_EQ(ctl->Mouse().LastPoint(), QPoint(40, 50));
    EXPECT_EQ(picture->Rect(), QRect(100, 100, 200, 100));

    ClickEmpty();
    QMouseEvent away(QEvent::MouseMove, QPointF(70, 80), QPointF(70, 80), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(ctl, &away);
    EXPECT_EQ(ctl->Mouse().LastPoint(), QPoint(0, 0)) << "without a selection moves are dropped";
}

TEST_F(Editing, OnlyTheCoversOfATextBookReactToTheMouse) {
    const auto text = dir / "book.txt";
    WriteBytes(text, std::vector<std::uint8_t>(3000, 'a'));
    // Replaces the magazine from SetUp with a text book, whose pages between the covers come from
    // AddText.
    ASSERT_EQ(ctl->MakeQBK(1, LibraryPath()), 0);
    ASSERT_GT(ctl->AddText(Q(text)), 2);
    CImageArchive* cover = AddPicture(QRect(500, 100, 100, 100));
    ClickEmpty();
    Click(QPoint(550, 150));
    EXPECT_EQ(ctl->Selection(), cover) << "page 0 reacts";

    ASSERT_EQ(ctl->GotoPage(2), 2);
    ASSERT_EQ(ctl->CurrentPage()->frontCount, 0);
    // In link mode a press on an empty magazine page still posts a report, so silence here proves
    // that the press was dropped altogether.
    ctl->SetMakeMode(2);
    host.Take();
    Click(QPoint(100, 100));
    EXPECT_EQ(ctl->Selection(), nullptr);
    EXPECT_TRUE(host.Take().empty()) << "not even the link report";
}

// ---------------------------------------------------------------------------------------------
// The text box editor

TEST_F(Editing, TypingModeOpensTheEditorOnAnUnselectedBox) {
    CTextBoxArchive* box = AddBox(QRect(100, 100, 300, 120), 1);
    // One soft and one hard break: the editor must drop the first, joining "one" and "two", and
    // show the second as a line break.
    box->textPart.text = QStringLiteral("one") + kSoft + QStringLiteral("two\r\nthree");
    ClickEmpty();
    host.Take();

    TextBoxEditor* editor = OpenEditorOn(box);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    // Without the focus the keys a user types would go to some other widget although the editor is
    // visible.
    EXPECT_EQ(host.focusWidget(), editor) << "the editor has the keyboard focus";
    EXPECT_EQ(editor->geometry(), box->textPart.Rect());
    EXPECT_EQ(editor->Box(), box);
    EXPECT_EQ(ctl->Selection(), box);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("onetwo\nthree")) << "soft breaks dropped";
    EXPECT_EQ(editor->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(editor->font().bold());
    EXPECT_EQ(editor->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    // The measured height may have a fraction, while the editor keeps a whole number of pixels.
    EXPECT_EQ(editor->LineHeight(), qRound(LineHeight(editor->font())));
    EXPECT_TRUE(editor->MeasuringEdit().isHidden());
    EXPECT_EQ(editor->MeasuringEdit().parentWidget(), editor);

    const auto posted = host.Take();
    // Opening the editor also makes the box the selection, and that may post the font once, not
    // twice.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].number, WM_TEXTBOX_FONT);

    // The host restyles the box while it is being typed into: the editor follows.
    ASSERT_EQ(ctl->SetCurTextboxFont(QStringLiteral("DejaVu Serif"), 30, 0, 0, 2), 1);
    EXPECT_EQ(editor->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(editor->document()->defaultTextOption().alignment(), Qt::AlignRight);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("onetwo\nthree"));
}

// The box fits its text as it is typed: it grows to exactly the height the editor's lines
// take, so the last line is never hidden and the editor never scrolls its first line away.
TEST_F(Editing, TypingGrowsTheBoxToTheHeightItsLinesTake) {
    CTextBoxArchive* box = AddBox(QRect(100, 100, 300, 80));
    TextBoxEditor* editor = OpenEditorOn(box);
    ASSERT_NE(editor, nullptr);
    // Rounds up to whole pixels but first takes off a tiny amount, so a height of 96.0000001
    // caused by floating point counts as 96 while 96.2 still gives 97.
    const auto linesHeight = [&] {
        return static_cast<int>(std::ceil(editor->document()->size().height() - 1e-6));
    };
    const auto showsEveryLine = [&] {
        EXPECT_GE(box->textPart.height, linesHeight()) << "the last line is not cut";
        EXPECT_EQ(editor->geometry(), box->textPart.Rect());
        EXPECT_EQ(editor->verticalScrollBar()->value(), 0) << "the first line is not cut";
    };
    const QRect frame = box->picture.Rect();
    Type(QStringLiteral("x"));
    while (linesHeight() <= 80) Type(QStringLiteral("\nx"));
    showsEveryLine();
    EXPECT_EQ(box->textPart.height, linesHeight()) << "exactly as high as the lines";
    EXPECT_EQ(box->textPart.Rect().topLeft(), QPoint(100, 100)) << "the box grows downwards";
    // The frame has to grow together with the text area, and in height alone.
    EXPECT_GT(box->picture.height, frame.height());
    EXPECT_EQ(box->picture.width, frame.width());

    // A line that wraps grows the box as well.
    const int before = box->textPart.height;
    // The limit of 400 characters ends the loop if the box fails to grow; the next check then
    // reports it.
    while (box->textPart.height == before && editor->toPlainText().size() < 400)
        Type(QStringLiteral(" wrap"));
    EXPECT_GT(box->textPart.height, before);
    showsEveryLine();
    EXPECT_EQ(box->textPart.height, linesHeight());

    const int grown = box->textPart.height;
    for (int i = 0; i < 3; ++i) QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(box->textPart.height, grown) << "deleting lines never shrinks the box";
}

// Near the foot of the page the box grows up to the page's edge and no further; what does not
// fit then carries the overflow mark in the editor's view, never in a picture of the page.
TEST_F(Editing, ABoxStopsAtThePageEdgeAndMarksTextThatDoesNotFit) {
    ctl->GotoPage(0);  // the cover: its right half is the page
    CTextBoxArchive* box = AddBox(QRect(500, 520, 300, 60));
    TextBoxEditor* editor = OpenEditorOn(box);
    ASSERT_NE(editor, nullptr);
    // Eight lines and the last one are more than fits below y = 520 at this font size, so the box
    // has to stop at the edge.
    for (int i = 0; i < 8; ++i) Type(QStringLiteral("line\n"));
    Type(QStringLiteral("last"));
    const QRect frame = box->picture.Rect();
    EXPECT_EQ(frame.y() + frame.height(), SpreadHeight) << "grown to the foot of the page";
    EXPECT_LE(box->textPart.y + box->textPart.height, SpreadHeight);
    // The press elsewhere commits the editor; the overflow is measured on the stored text, which
    // is not up to date before that.
    ClickEmpty();
    ASSERT_TRUE(BoxTextOverflows(box->textPart));

    const auto markedAt = [](const QImage& image, const QRect& area) {
        int red = 0;
        // Searches a square of 10 x 10 pixels around the bottom right corner. The box can touch
        // the foot of the picture, so the rows are cut off at the last one of the image.
        for (int y = area.bottom() - 4; y <= std::min(area.bottom() + 5, image.height() - 1); ++y)
            for (int x = area.right() - 4; x <= area.right() + 5; ++x) {
                const QRgb p = image.pixel(x, y);
                // The limits are loose so that a smoothed or JPEG-compressed red still counts as
                // red.
                red += qRed(p) > 170 && qGreen(p) < 90 && qBlue(p) < 90;
            }
        return red;
    };
    const QImage shown = ctl->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(markedAt(shown, box->textPart.Rect()), 4) << "the editor shows the overflow mark";

    ScopedEnv tmpdir("TMPDIR", dir.Path().string());
    ASSERT_EQ(ctl->GetTextCoverImage(Q(dir / "cover.jpg")), 1);
    const QImage cover = QImage(Q(dir / "cover.jpg")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(cover.isNull());
    // The cover picture shows the right half of the spread alone, so the box's place is shifted
    // left by half the width before the search.
    EXPECT_EQ(markedAt(cover, box->textPart.Rect().translated(-HalfWidth, 0)), 0)
        << "the made cover has no editing mark";

    // Text that fits again carries no mark.
    box->textPart.text = QStringLiteral("short");
    EXPECT_FALSE(BoxTextOverflows(box->textPart));
}

// A bigger font size keeps every line: the box grows and the soft breaks follow the new font,
// each stored line fitting the text area's width.
TEST_F(Editing, ABiggerFontGrowsTheBoxAndWrapsItsLinesAnew) {
    CTextBoxArchive* box = AddBox(QRect(100, 100, 260, 60));
    box->textPart.text = QStringLiteral("a few words to show");
    // The first pass changes the font of a box that is merely selected, the second one of a box
    // with an open editor, whose text must be committed before it can be checked.
    for (const bool typing : {false, true}) {
        SCOPED_TRACE(typing ? "while typing" : "selected box");
        if (typing) {
            box->textPart.text = QStringLiteral("the editor is open on these words");
            ASSERT_NE(OpenEditorOn(box), nullptr);
        }
        const int size = typing ? 44 : 32;
        ASSERT_EQ(ctl->SetCurTextboxFont(QStringLiteral("DejaVu Sans"), static_cast<std::int16_t>(size), 0, 0, 0), 1);
        if (typing) ClickEmpty();  // commit what the editor holds
        EXPECT_FALSE(BoxTextOverflows(box->textPart)) << box->textPart.text.toStdString();
        const QFontMetricsF metrics(BoxFont(box->textPart));
        // Splitting at both kinds of break gives the lines as they appear in the box.
        const QStringList lines =
            box->textPart.text.split(QRegularExpression(QStringLiteral("\r\n|\uFFFF")));
        EXPECT_GT(lines.size(), 1);
        // A space at the wrap stays in the stored text but takes no visible room, so it is trimmed
        // before measuring.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), box->textPart.width) << line.toStdString();
        // Leaves typing mode and selects the box afresh, so the next pass starts from a plain
        // selection.
        ctl->SetMakeMode(2);
        ClickEmpty();
        Click(box->textPart.Rect().center());
        ASSERT_EQ(ctl->Selection(), box);
    }
}

// A new box is sized for its font: a title typed in a large font into the host's 100 x 100 box
// stays whole (no break inside its word), one line high.
TEST_F(Editing, ANewBoxIsSizedForItsFontAndKeepsWordsWhole) {
    // The text area asked for is 80 percent of 100 pixels, so 80 x 80, which is too narrow for the
    // word at size 36.
    ASSERT_EQ(ctl->AddTextBox(QString(), 120, 100, 100, 100, 10, 10, 80, 80, 0x00112233, 0x00445566,
                              QStringLiteral("DejaVu Sans"), 0, 36, 0, 0),
              1);
    auto* box = dynamic_cast<CTextBoxArchive*>(ctl->Selection());
    ASSERT_NE(box, nullptr);
    // Four times the font size is 144 pixels, so the box must have been widened beyond the 80 it
    // was given.
    EXPECT_GE(box->textPart.width, 4 * 36);
    // An empty text still takes one line, which makes this the height of a single line in the
    // box's font.
    const int oneLine = MeasureBoxText(QString(), BoxFont(box->textPart), 0, box->textPart.width).height;
    EXPECT_GE(box->textPart.height, oneLine);
    ASSERT_NE(OpenEditorOn(box), nullptr);
    Type(QStringLiteral("Wonderland"));
    ClickEmpty();
    EXPECT_EQ(box->textPart.text, QStringLiteral("Wonderland")) << "no break inside the word";
    EXPECT_FALSE(BoxTextOverflows(box->textPart));
    EXPECT_LE(box->picture.x + box->picture.width, HalfWidth) << "still on its page";
}

TEST_F(Editing, CommitKeepsHardBreaksAndMarksWraps) {
    CTextBoxArchive* box = AddBox(QRect(100, 100, 200, 200));
    TextBoxEditor* editor = OpenEditorOn(box);
    ASSERT_NE(editor, nullptr);
    // At least 260 pixels of words in an area 200 wide have to wrap, and they stay short enough
    // for two lines, hence the one soft break expected below.
    const QString words = WordsWiderThan(editor->font(), 260);
    Type(QStringLiteral("abc\n") + words);
    ClickEmpty();  // a press elsewhere commits

    // The commit hides the editor without deleting it, so its font can still be read.
    const QFontMetrics metrics(editor->font());
    EXPECT_TRUE(editor->isHidden());
    const QString& stored = box->textPart.text;
    ASSERT_TRUE(stored.startsWith(QStringLiteral("abc\r\n")));
    ASSERT_EQ(stored.count(QChar(kSoft)), 1) << stored.toStdString();
    // The text starts after "abc" and CRLF, five units in; the soft break divides the rest into
    // the two lines.
    const QString first = stored.mid(5, stored.indexOf(QChar(kSoft)) - 5);
    const QString rest = stored.mid(stored.indexOf(QChar(kSoft)) + 1);
    // The mark is inserted between the lines and replaces nothing, so leaving it out gives back
    // the typed words with their spaces.
    EXPECT_EQ(first + rest, words);
    EXPECT_LE(metrics.horizontalAdvance(first.trimmed()), 200) << "the first line fits";
    // Adding the next line's first word would go past 200 pixels, so the break is at the last
    // possible place and not earlier.
    EXPECT_GT(metrics.horizontalAdvance(first + rest.section(u' ', 0, 0)), 200)
        << "and takes every word that fits";
}

TEST_F(Editing, LeavingTypingModeOrThePageKeepsTheTypedText) {
    // Each way out of typing stores what was typed; GotoPage keeps it too (nothing is lost).
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"MakeMode 2", [&] { ctl->SetMakeMode(2); }},
        {"GotoPage", [&] { ctl->GotoPage(1); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        ctl->GotoPage(2);
        // Removes the box of the pass before, so its pointer must not be used any more; each pass
        // makes a box of its own.
        ctl->RemoveAllTag(2);
        CTextBoxArchive* box = AddBox(QRect(100, 100, 300, 100));
        ASSERT_NE(OpenEditorOn(box), nullptr);
        Type(QStringLiteral("hi\nyou"));
        leave();
        // Return is stored as CRLF, although the editor itself uses a single line feed.
        EXPECT_EQ(box->textPart.text, QStringLiteral("hi\r\nyou"));
        EXPECT_EQ(ctl->Editor(), nullptr) << "the editor is closed";
        EXPECT_EQ(ctl->Selection(), nullptr);
    }
}

// Snapshots, outputs and changes of what is shown first put the text being typed into its box
// and close the editor: the cover picture and the book carry the typed text.
TEST_F(Editing, OutputsAndViewChangesKeepTheTextBeingTyped) {
    ScopedEnv tmpdir("TMPDIR", dir.Path().string());
    using CoverImageFn = int (*)(const char16_t*, const char16_t*);
    // The library's function is reached through a plain pointer, so this type must match the
    // exported one exactly; the compiler cannot check it.
    const auto coverImage = reinterpret_cast<CoverImageFn>(ctl->LibraryExport("GetCoverImage"));
    ASSERT_NE(coverImage, nullptr);
    const auto u16 = [](const QString& text) {
        // Points into the string passed in. The temporaries at the calls live until the end of the
        // full expression, long enough for the call, but the pointer must not be kept.
        return reinterpret_cast<const char16_t*>(text.utf16());
    };
    WriteBytes(dir / "t.txt", {'a', 'b', 'c'});
    ctl->GotoPage(0);
    CTextBoxArchive* box = AddBox(QRect(480, 100, 360, 120));  // on the cover half
    const QString blank = Q(dir / "blank.jpg");
    ASSERT_EQ(ctl->GetTextCoverImage(blank), 1);
    // The baseline has the same box without text, so a cover that differs from it differs because
    // of what was typed.
    const auto blankBytes = testing_support::ReadBytes(dir / "blank.jpg");
    const auto differsFromBlank = [&](const std::string& jpeg) {
        return testing_support::ReadBytes(dir / jpeg) != blankBytes;
    };

    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"GetTextCoverImage",
         [&] {
             ASSERT_EQ(ctl->GetTextCoverImage(Q(dir / "typed.jpg")), 1);
             EXPECT_TRUE(differsFromBlank("typed.jpg")) << "the typed text is on the cover";
         }},
        {"SaveMagQBK",
         [&] {
             ASSERT_EQ(ctl->SaveMagQBK(Q(dir / "m.qbk"), 0), 1);
             ASSERT_EQ(coverImage(u16(Q(dir / "m.qbk")), u16(Q(dir / "book-cover.jpg"))), 1);
             EXPECT_TRUE(differsFromBlank("book-cover.jpg")) << "the book's cover has the text";
         }},
        {"StopCurPage", [&] { EXPECT_EQ(ctl->StopCurPage(), 1); }},
        {"PreTextView", [&] { EXPECT_EQ(ctl->PreTextView(Q(dir / "t.txt")), 1); }},
        {"AddText", [&] { EXPECT_GT(ctl->AddText(Q(dir / "t.txt")), 2); }},
    };
    // Each row restores what the one before may have changed: the page, the number of pages, the
    // box's text, the stopped page and the mode.
    for (const auto& [name, act] : ways) {
        SCOPED_TRACE(name);
        ctl->GotoPage(0);
        if (ctl->GetTotalPage() < 3) ctl->InsertPage(2);  // SaveMagQBK needs a content page
        // InsertPage moves to the new page, so the cover has to be chosen again before the editor
        // is opened on it.
        ctl->GotoPage(0);
        // Emptied so that HELLO can only come from this pass.
        box->textPart.text.clear();
        ASSERT_NE(OpenEditorOn(box), nullptr);
        Type(QStringLiteral("HELLO"));
        act();
        EXPECT_EQ(box->textPart.text, QStringLiteral("HELLO"));
        // Some ways delete the editor and others just hide it; both count as closed.
        EXPECT_TRUE(ctl->Editor() == nullptr || ctl->Editor()->isHidden()) << "the editor is closed";
        ctl->StartCurPage();
        ctl->SetMakeMode(2);
    }
}

TEST_F(Editing, AnOpenEditorMovesToAnotherBoxWithoutLosingText) {
    CTextBoxArchive* first = AddBox(QRect(100, 100, 300, 100));
    CTextBoxArchive* second = AddBox(QRect(100, 300, 300, 100));
    ASSERT_NE(OpenEditorOn(first), nullptr);
    Type(QStringLiteral("first"));
    // The point lies inside the second box. The press commits the first box and the editor then
    // serves the second one.
    Click(QPoint(110, 310));
    EXPECT_EQ(ctl->Editor()->Box(), second);
    EXPECT_EQ(first->textPart.text, QStringLiteral("first"));
}

TEST_F(Editing, DeleteRemovesTheSelectionButEditsInsideTheEditor) {
    CImageArchive* picture = AddPicture(QRect(100, 100, 200, 100));
    CTextBoxArchive* box = AddBox(QRect(400, 100, 300, 100));
    // The box was added last and is the selection, so the picture has to be clicked before Delete
    // can remove it.
    Click(QPoint(150, 150));
    ASSERT_EQ(ctl->Selection(), picture);
    QTest::keyClick(ctl, Qt::Key_Delete);
    EXPECT_EQ(ctl->CurrentPage()->objects.size(), 1u);
    EXPECT_EQ(ctl->Selection(), nullptr);

    TextBoxEditor* editor = OpenEditorOn(box);
    ASSERT_NE(editor, nullptr);
    // Backspace leaves "ab", Home goes to the front, and Delete takes the "a", so "b" remains.
    Type(QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("b"));
    editor->clear();
    // With nothing left to delete, the keys must not reach the control, where they would remove
    // the box itself.
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(ctl->CurrentPage()->objects.size(), 1u) << "an empty editor keeps its box";
    EXPECT_EQ(ctl->Editor(), editor);

    // Leaving typing mode closes the editor, so the click selects the box and the key goes to the
    // control.
    ctl->SetMakeMode(2);
    Click(QPoint(450, 150));
    QTest::keyClick(ctl, Qt::Key_Backspace);
    EXPECT_TRUE(ctl->CurrentPage()->objects.empty()) << "Backspace removes as Delete does";
}

TEST_F(Editing, RemovingTheEditedBoxClosesTheEditor) {
    // CloseQBK has to remain the last row: the others need an open book for the next AddBox.
    const std::vector<std::pair<const char*, std::function<void()>>> removals = {
        {"RemoveCurTag", [&] { ctl->RemoveCurTag(); }},
        {"RemoveAllTag", [&] { ctl->RemoveAllTag(2); }},
        {"CloseQBK", [&] { ctl->CloseQBK(); }},
    };
    for (const auto& [name, remove] : removals) {
        SCOPED_TRACE(name);
        CTextBoxArchive* box = AddBox(QRect(100, 100, 300, 100));
        ASSERT_NE(OpenEditorOn(box), nullptr);
        Type(QStringLiteral("gone"));
        remove();
        EXPECT_EQ(ctl->Editor(), nullptr);
        Click(QPoint(110, 110));  // nothing left to edit: no crash, no editor
        EXPECT_EQ(ctl->Editor(), nullptr);
    }
}

TEST_F(Editing, ResizingATextBoxRewrapsItsSoftBreaksWhileAnEditorExists) {
    CTextBoxArchive* box = AddBox(QRect(100, 100, 200, 200));
    TextBoxEditor* editor = OpenEditorOn(box);
    ASSERT_NE(editor, nullptr);
    // At least 300 pixels wide: too wide for the box at 200, but meant to fit on one line at 400.
    const QString words = WordsWiderThan(editor->font(), 300);
    Type(words);

    // The press on the corner handle commits the editor; dragging widens the box to 400.
    Drag(QPoint(300, 300), QPoint(500, 300));
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(box->textPart.width, 400);
    // The mark of the wrap is gone because the commit and the new width had the text wrapped
    // again.
    EXPECT_EQ(box->textPart.text, words) << "one line at the new width";

    // Without an editor the soft breaks stay as they are.
    ctl->SetMakeMode(2);
    ASSERT_EQ(ctl->Editor(), nullptr);
    ASSERT_EQ(ctl->Selection(), box);
    // Back at 200 the words would need a wrap, but with no editor the stored text is left
    // unchanged.
    Drag(QPoint(500, 300), QPoint(300, 300));
    EXPECT_EQ(box->textPart.width, 200);
    EXPECT_EQ(box->textPart.text, words);
}

// ---------------------------------------------------------------------------------------------
// Link mode and the blocks

TEST_F(Editing, LinkModeReportsTheExternalLinkOfThePressedObject) {
    // The three pictures stand for the three cases: an address, a page of the book and no link.
    // Each link call applies to the picture added just before it.
    CImageArchive* linked = AddPicture(QRect(100, 100, 100, 100), "a.png");
    ASSERT_EQ(ctl->CurTagExternLink(QStringLiteral("http://example.org/a")), 1);
    AddPicture(QRect(300, 100, 100, 100), "b.png");
    ASSERT_EQ(ctl->CurTagInnerLink(3), 1);
    AddPicture(QRect(500, 100, 100, 100), "c.png");
    ctl->SetMakeMode(2);
    host.Take();

    for (const PressCase& row :
         {PressCase{"external link", {150, 150}, true}, PressCase{"page link", {350, 150}, false},
          PressCase{"no link", {550, 150}, false},
          PressCase{"empty page area", {750, 500}, false}}) {
        SCOPED_TRACE(row.name);
        // Clears the selection so that every row starts alike; this press reports too, so its
        // message is taken before the one that counts.
        ClickEmpty();
        host.Take();
        const auto posted = ClickAndTake(row.at);
        ASSERT_EQ(posted.size(), 1u);
        // In link mode any press posts the message, even one on an empty area; the block is what
        // tells the host that there is an address.
        EXPECT_EQ(posted[0].number, WM_TAG_LINK);
        EXPECT_EQ(posted[0].hasBlock, row.expected) << "a block only for an external link";
        if (row.expected) {
            EXPECT_EQ(posted[0].Int16(0), 2);
            EXPECT_EQ(posted[0].Text(4, 400), linked->link.linkUrl);
        }
    }

    ctl->SetMakeMode(1);
    Click(QPoint(150, 150));
    EXPECT_TRUE(host.Take().empty()) << "only link mode reports";
}

TEST_F(Editing, BlocksDecodedByteByByte) {
    AddBox(QRect(100, 100, 300, 100), 2);
    // Fifteen letters are 30 bytes, which with the terminator fill the 32 bytes of the face
    // exactly. The negative size shows that the field is read with its sign.
    ctl->SetCurTextboxFont(QStringLiteral("Fifteen letters"), -7, 0x00ABCDEF,
                           kStyleItalic | kStyleStrikeOut, 2);
    ClickEmpty();
    host.Take();
    auto posted = ClickAndTake(QPoint(150, 150));
    ASSERT_EQ(posted.size(), 2u) << "the font, then the link report of link mode";
    const Posted& font = posted[0];
    // The plain number is used here on purpose in place of the constant: a changed constant would
    // pass a check against itself but break the host.
    EXPECT_EQ(font.number, 1054u);
    ASSERT_EQ(font.block.size(), 52u);
    EXPECT_EQ(font.Text(0, 32), QStringLiteral("Fifteen letters"));
    EXPECT_EQ(font.block[30], 0);
    EXPECT_EQ(font.block[31], 0) << "the face is NUL-terminated";
    // The offsets are the layout the host reads: face at 0, text colour at 32, size at 36, style
    // at 38, alignment at 40, two zero bytes at 42, and the box's two colours at 44 and 48.
    EXPECT_EQ(font.Int32(32), 0x00ABCDEF);
    EXPECT_EQ(font.Int16(36), -7);
    EXPECT_EQ(font.Int16(38), kStyleItalic | kStyleStrikeOut);
    EXPECT_EQ(font.Int16(40), 2);
    EXPECT_EQ(font.Int16(42), 0);
    EXPECT_EQ(font.Int32(44), 0x00112233);
    EXPECT_EQ(font.Int32(48), 0x00445566);
    EXPECT_EQ(posted[1].number, 1055u);
    EXPECT_FALSE(posted[1].hasBlock);

    // A long address keeps 199 units, never half of a surrogate pair, and its terminator.
    QString url = QString(198, u'u') + QString::fromUtf16(u"\U0001F600") + QStringLiteral("tail");
    // The pair takes units 199 and 200. A cut at 199 would keep its first half, so the text has to
    // end after 198 units.
    ASSERT_EQ(ctl->CurTagExternLink(url), 1);
    ClickEmpty();
    host.Take();
    posted = ClickAndTake(QPoint(150, 150));
    ASSERT_EQ(posted.size(), 2u);
    const Posted& link = posted[1];
    EXPECT_EQ(link.number, 1055u);
    // Four bytes of header and 200 units of two bytes make 404; with one unit for the terminator,
    // 199 are left for the address.
    ASSERT_EQ(link.block.size(), 404u);
    EXPECT_EQ(link.Int16(0), 2);
    EXPECT_EQ(link.Int16(2), 0);
    EXPECT_EQ(link.Text(4, 400), QString(198, u'u'));
    // The text ends at byte 4 + 396 = 400, so the last four bytes must be zero and carry nothing
    // left over.
    for (std::size_t i = 4 + 198 * 2; i < 404; ++i) EXPECT_EQ(link.block[i], 0) << i;

    url = QStringLiteral("http://example.org/") + QString(300, u'x');
    ASSERT_EQ(ctl->CurTagExternLink(url), 1);
    ClickEmpty();
    host.Take();
    posted = ClickAndTake(QPoint(150, 150));
    ASSERT_EQ(posted.size(), 2u);
    // This address has 319 units and no pair at the cut, so the full 199 are kept; they end at
    // byte 402, where the terminator stands.
    EXPECT_EQ(posted[1].Text(4, 400), url.left(199));
    EXPECT_EQ(posted[1].Int16(402), 0);
}

// ---------------------------------------------------------------------------------------------
// Flash player windows

class PlayerWindows : public Editing {
protected:
    void SetUp() override {
        Editing::SetUp();
        ASSERT_EQ(ctl->AddFlash(WriteMovie(dir / "m.swf"), 200, 100, 300, 200), 1);
        movie = dynamic_cast<CFlashArchive*>(ctl->Selection());
        ASSERT_NE(movie, nullptr);
        player = dynamic_cast<CShockwaveFlash*>(movie->playerWindow.get());
        ASSERT_NE(player, nullptr);
        picture = AddPicture(QRect(20, 20, 50, 50));
    }
    // The point is in the player's own coordinates. No button is held, so this is a hover that may
    // change the cursor but not start a drag.
    void Hover(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), player->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(player, &move);
    }

    CFlashArchive* movie = nullptr;
    // Not owned: the movie holds the window and makes a new one after a change of page, so this
    // pointer must then be fetched again.
    CShockwaveFlash* player = nullptr;
    CImageArchive* picture = nullptr;
};

TEST_F(PlayerWindows, PressSelectsTheMovieAndDraggingMovesTheWindowOnly) {
    QSignalSpy repaints(ctl, &CQBKMakerCtlCtrl::AreaChanged);
    QTest::mousePress(player, Qt::LeftButton, {}, QPoint(150, 100));
    ASSERT_EQ(repaints.size(), 1);
    EXPECT_EQ(repaints[0][0].toRect(), picture->GetBounds()) << "where the old selection was";
    EXPECT_EQ(ctl->Selection(), movie);
    EXPECT_TRUE(ctl->FlashDragging());
    EXPECT_TRUE(player->Moving());
    // The points are relative to the window, so the pointer moves by (30, 40) and the window goes
    // from (200, 100) to (230, 140).
    QTest::mouseMove(player, QPoint(180, 140));
    EXPECT_EQ(player->geometry(), QRect(230, 140, 300, 200));
    QTest::mouseRelease(player, Qt::LeftButton, {}, QPoint(180, 140));
    EXPECT_FALSE(ctl->FlashDragging());
    EXPECT_FALSE(player->Moving());
    EXPECT_EQ(movie->Rect(), QRect(200, 100, 300, 200)) << "the object keeps where it was added";

    // Each corner square sizes from its corner; pushed past the opposite corner the window
    // stops at its smallest size.
    struct Row {
        QPoint press;
        QPoint by;
        QRect geometry;
    };
    // The corner opposite the pressed one stays where it is. Pressed at the top left and pushed by
    // (500, 500), the window keeps its bottom right corner at (500, 300) and stops at 20 x 20, so
    // it starts at (480, 280).
    for (const Row& row : {Row{{5, 5}, {10, 10}, {210, 110, 290, 190}},
                           Row{{295, 5}, {10, 10}, {200, 110, 310, 190}},
                           Row{{295, 195}, {10, 10}, {200, 100, 310, 210}},
                           Row{{5, 195}, {10, 10}, {210, 100, 290, 210}},
                           Row{{5, 5}, {500, 500}, {480, 280, 20, 20}},
                           Row{{295, 195}, {-500, -500}, {200, 100, 20, 20}}}) {
        SCOPED_TRACE(testing::Message() << row.press.x() << ", " << row.press.y());
        // Each row starts from the same geometry, whatever size the row before left.
        player->setGeometry(200, 100, 300, 200);
        QTest::mousePress(player, Qt::LeftButton, {}, row.press);
        QTest::mouseMove(player, row.press + row.by);
        QTest::mouseRelease(player, Qt::LeftButton, {}, row.press + row.by);
        EXPECT_EQ(player->geometry(), row.geometry);
    }

    // Shown again after a change of page, the window is back where the object was added.
    ctl->GotoPage(0);
    ctl->GotoPage(2);
    ctl->grab();  // drawing the page makes its windows again
    // Read from the movie again, since leaving the page gave up the old window.
    auto* again = dynamic_cast<CShockwaveFlash*>(movie->playerWindow.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->geometry(), QRect(200, 100, 300, 200));
}

TEST_F(PlayerWindows, CornersSizeAndTheRestMoves) {
    struct Row {
        QPoint at;
        CShockwaveFlash::Loop loop;
        Qt::CursorShape cursor;
    };
    // The corner squares are 20 pixels wide: 19 is still inside and 20 already moves. In a window
    // of 300 x 200 the far squares begin at 280 and 180.
    for (const Row& row :
         {Row{{0, 0}, CShockwaveFlash::Loop::SizeTopLeft, Qt::SizeFDiagCursor},
          Row{{19, 19}, CShockwaveFlash::Loop::SizeTopLeft, Qt::SizeFDiagCursor},
          Row{{20, 19}, CShockwaveFlash::Loop::Move, Qt::PointingHandCursor},
          Row{{299, 0}, CShockwaveFlash::Loop::SizeTopRight, Qt::SizeBDiagCursor},
          Row{{280, 180}, CShockwaveFlash::Loop::SizeBottomRight, Qt::SizeFDiagCursor},
          Row{{0, 199}, CShockwaveFlash::Loop::SizeBottomLeft, Qt::SizeBDiagCursor},
          Row{{150, 100}, CShockwaveFlash::Loop::Move, Qt::PointingHandCursor}}) {
        SCOPED_TRACE(testing::Message() << row.at.x() << ", " << row.at.y());
        EXPECT_EQ(player->LoopAt(row.at), row.loop);
        Hover(row.at);
        EXPECT_EQ(player->cursor().shape(), row.cursor);
    }
    // The picture is the selection, so the movie and its window stay; what changes is that nothing
    // is selected.
    ctl->RemoveCurTag();
    ASSERT_EQ(ctl->Selection(), nullptr);
    Hover(QPoint(0, 0));
    EXPECT_EQ(player->cursor().shape(), Qt::ArrowCursor) << "without a selection";
}

TEST_F(PlayerWindows, RightPressIsSwallowedAndFlashBooksOnlyReportLinks) {
    ASSERT_EQ(ctl->Selection(), picture);
    QTest::mousePress(player, Qt::RightButton, {}, QPoint(150, 100));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(150, 100),
                           player->mapToGlobal(QPoint(150, 100)));
    QCoreApplication::sendEvent(player, &menu);
    // Qt passes a context menu event that nobody accepted on to the parent widget, so accepting it
    // keeps it from reaching the control.
    EXPECT_TRUE(menu.isAccepted());
    QTest::mouseRelease(player, Qt::RightButton, {}, QPoint(150, 100));
    EXPECT_EQ(ctl->Selection(), picture);
    EXPECT_FALSE(ctl->FlashDragging());

    // The new book replaces the magazine, so the movie, player and picture of SetUp are not used
    // from here on.
    ASSERT_EQ(ctl->MakeQBK(3, LibraryPath()), 0);
    ASSERT_EQ(ctl->AddFlashQBK(WriteMovie(dir / "book.swf")), 1);
    auto* book = dynamic_cast<CShockwaveFlash*>(ctl->FlashBookMovie()->playerWindow.get());
    ASSERT_NE(book, nullptr);
    ctl->SetMakeMode(2);
    host.Take();
    const QRect before = book->geometry();
    // A press well inside the window, followed by a move of (50, 50), would drag a movie on a
    // magazine page.
    QTest::mousePress(book, Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseMove(book, QPoint(450, 350));
    QTest::mouseRelease(book, Qt::LeftButton, {}, QPoint(450, 350));
    EXPECT_EQ(book->geometry(), before) << "a Flash book's movie stays put";
    EXPECT_FALSE(ctl->FlashDragging());
    const auto posted = host.Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].number, WM_TAG_LINK);
    EXPECT_FALSE(posted[0].hasBlock);
}

}  // namespace
