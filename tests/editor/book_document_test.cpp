// The book document through the control's operations: pages, reading order, objects, layers,
// links, text box styles and settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>

#include "control/qbk_maker_ctl_ctrl.h"
#include "control/shockwave_flash.h"
#include "document/flash_archive.h"
#include "document/image_archive.h"
#include "document/text_box_archive.h"
#include "editor_fixtures.h"
#include "platform/file_io.h"
#include "test_support.h"

using namespace editor;
using editor_testing::LibraryPath;
using editor_testing::Q;
using editor_testing::WriteMovie;
using editor_testing::WritePicture;
using testing_support::MessageCapture;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

// GoogleTest builds this fixture anew for each TEST_F, so the tests share neither a book nor a
// folder, and each one starts with a control on which MakeQBK has not been called yet.
class Control : public ::testing::Test {
protected:
    // An ASSERT inside a helper returns from the helper, not from the test, so after a failed
    // MakeQBK the test body runs on with whatever state the control has. Type 2 starts with two
    // covers, type 3 with a single content page.
    void MakeBook(std::int16_t type = 2) { ASSERT_EQ(ctl.MakeQBK(type, LibraryPath()), 0); }
    // A book with covers and content pages 2 .. pages - 1, standing on page 0.
    void MakeBookOf(int pages) {
        // A type 2 book already has pages 0 and 1, so the loop starts with InsertPage(2) and each
        // index equals the count, which appends. MakeBookOf(5) inserts at 2, 3 and 4; for 2 or
        // less nothing is inserted.
        MakeBook();
        while (ctl.GetTotalPage() < pages) ctl.InsertPage(ctl.GetTotalPage());
        // InsertPage leaves the new page current, so the book has to be put back on the front
        // cover for tests that add objects to page 0.
        ctl.GotoPage(0);
    }
    // The 40 × 30 size is what the tests later expect as the picture's natural size, whatever
    // place it is given on the page.
    QString Picture(const std::string& name) { return WritePicture(dir / name, 40, 30, Qt::blue); }
    // Each call writes the same path, so a test that has to tell two movies apart writes the
    // second one under its own name.
    QString Movie() { return WriteMovie(dir / "m.swf"); }
    // The new picture also becomes the selection, which the layer and removal tests rely on when
    // they call Selection() or a CurTag method next.
    void AddPicture(const std::string& name) {
        ASSERT_EQ(ctl.AddImage(Picture(name), 10, 10, 40, 30, 0), 1);
    }
    // Lists the current page from the bottom object to the top one. The pointers are borrowed from
    // the page and dangle once an object is removed; there must be a current page, as
    // CurrentPage() is dereferenced unchecked.
    std::vector<CQBKObject*> Objects() const {
        std::vector<CQBKObject*> list;
        for (auto& object : ctl.CurrentPage()->objects) list.push_back(object.get());
        return list;
    }
    // Player windows shown on the control (closed ones are hidden until deleted).
    int VisiblePlayers() const {
        // The tests never show the control itself, so isVisible() would be false for each child.
        // isVisibleTo(&ctl) asks whether the player would show if the control did, and the bool
        // adds 0 or 1.
        int count = 0;
        for (auto* w : ctl.findChildren<CShockwaveFlash*>()) count += w->isVisibleTo(&ctl);
        return count;
    }

    // Declared before ctl so that it is destroyed after it: the folder outlives the control that
    // was given paths inside it.
    ScratchDir dir;
    CQBKMakerCtlCtrl ctl;
};

TEST_F(Control, MakeQBKStartsTheBookOfEachType) {
    // With no book, the current page reads -1 and the count 0; the same pair returns after a
    // failed MakeQBK and after CloseQBK.
    EXPECT_EQ(ctl.GetCurPage(), -1);
    EXPECT_EQ(ctl.GetTotalPage(), 0);
    MakeBook(2);
    EXPECT_EQ(ctl.GetTotalPage(), 2);
    EXPECT_EQ(ctl.GetCurPage(), 0);
    EXPECT_EQ(ctl.Document().pages[0]->pageKind, kPageFrontCover);
    EXPECT_EQ(ctl.Document().pages[1]->pageKind, kPageBackCover);
    EXPECT_TRUE(ctl.HasLibrary());
    EXPECT_NE(ctl.LibraryExport("TarSingleFile"), nullptr);
    EXPECT_EQ(ctl.LibraryExport("NoSuchExport"), nullptr);
    EXPECT_FALSE(ctl.BackgroundCache().isNull());

    ctl.InsertPage(2);
    MakeBook(3);  // discards the magazine
    // The magazine had grown to three pages, so a count of 1 shows that the old pages were dropped
    // and not added to.
    EXPECT_EQ(ctl.GetTotalPage(), 1);
    EXPECT_EQ(ctl.Document().pages[0]->pageKind, kPageContent);
    EXPECT_EQ(ctl.BookKind(), 3);
}

TEST_F(Control, MakeQBKWithAMissingLibraryShowsOneMessage) {
    // A working book comes first, so that the checks below show the failed call taking away both
    // the loaded library and the pages.
    MakeBook(2);
    // The capture has to exist before the failing call, since the message is raised during
    // MakeQBK.
    MessageCapture capture;
    EXPECT_EQ(ctl.MakeQBK(2, Q(dir / "libOmbrevix.so")), -1);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].text, u"LoadLibrary Failed!");
    EXPECT_EQ(capture.Messages()[0].type, platform::kMbOk);
    EXPECT_FALSE(ctl.HasLibrary());
    EXPECT_EQ(ctl.GetTotalPage(), 0);
    EXPECT_EQ(ctl.GetCurPage(), -1);
    // The list was empty, so the appended page gets index 0 whatever index was asked for. It does
    // not become current, which is why AddImage still fails on the next line.
    EXPECT_EQ(ctl.InsertPage(2), 0) << "a page without a book is only appended";
    EXPECT_EQ(ctl.AddImage(Picture("p.png"), 0, 0, 10, 10, 0), -1) << "no current page";
}

TEST_F(Control, InsertPagePositions) {
    MakeBook(2);
    // Index 5 lies past the end of a two-page book, so the page is appended and the result is its
    // real index, 2.
    EXPECT_EQ(ctl.InsertPage(5), 2);
    EXPECT_EQ(ctl.GetCurPage(), 2);
    // The picture marks this page, so that the empty object list seen after the next insertion can
    // belong only to the new page.
    AddPicture("old.png");
    // The document holds its pages through owning pointers, so this address stays good when an
    // insertion shifts the page from index 2 to 3.
    const BookPage* old = ctl.CurrentPage();
    EXPECT_EQ(ctl.InsertPage(2), 2);
    EXPECT_EQ(ctl.Document().pages[3].get(), old) << "the previous page 2 became page 3";
    EXPECT_EQ(ctl.GetCurPage(), 2);
    EXPECT_TRUE(ctl.CurrentPage()->objects.empty()) << "the control shows the new page";
    EXPECT_EQ(ctl.InsertPage(0), 4) << "index 0 appends";
    EXPECT_EQ(ctl.InsertPage(1), 5) << "covers cannot be pushed back";
    EXPECT_EQ(ctl.GetTotalPage(), 6);

    MakeBook(3);
    // A type 3 book has one page, so the appended one is number 1, while the control stays on page
    // 0.
    EXPECT_EQ(ctl.InsertPage(0), 1);
    EXPECT_EQ(ctl.GetCurPage(), 0) << "an index below 2 does not change pages";
    EXPECT_EQ(ctl.GetTotalPage(), 2);
}

TEST_F(Control, RemoveCurPageLandings) {
    MakeBookOf(5);
    EXPECT_EQ(ctl.RemoveCurPage(), -1) << "front cover";
    ctl.GotoPage(1);
    EXPECT_EQ(ctl.RemoveCurPage(), -1) << "back cover";

    ctl.GotoPage(2);
    // Taken before the removal, while the page is still at index 3; afterwards the same object
    // must be found at index 2.
    const BookPage* next = ctl.Document().pages[3].get();
    EXPECT_EQ(ctl.RemoveCurPage(), 2);
    EXPECT_EQ(ctl.CurrentPage(), next) << "the page now at the same index is shown";
    EXPECT_EQ(ctl.GetCurPage(), 2);

    // Four pages are left, so index 3 is the last. No page moves into its place, and the control
    // lands on the back cover, which follows the last content page in a horizontal book.
    ctl.GotoPage(3);
    EXPECT_EQ(ctl.RemoveCurPage(), 1) << "last page, horizontal book";
    EXPECT_EQ(ctl.GetCurPage(), 1);

    // Direction 0 makes the book vertical, where the front cover comes after the last content
    // page, so the same removal now lands on page 0.
    ctl.SetTextDirect(0);
    ctl.GotoPage(2);
    EXPECT_EQ(ctl.RemoveCurPage(), 0) << "last page, vertical book";
    EXPECT_EQ(ctl.GetTotalPage(), 2);
}

// One row of the table: in a book of the given direction and page count, the neighbours of page
// `from`. A neighbour of -1 means that the reading order ends there.
struct OrderCase {
    const char* name;
    int direction;
    int pages;
    int from;
    int next;
    int previous;
};

class ReadingOrder : public ::testing::TestWithParam<OrderCase> {};

// Works on a bare BookDocument without a control. The pages are blank, so the answer can depend
// only on the direction, the page count and the starting index.
TEST_P(ReadingOrder, NextAndPrevious) {
    const auto& c = GetParam();
    BookDocument book;
    book.readingDirection = static_cast<std::int16_t>(c.direction);
    for (int i = 0; i < c.pages; ++i) book.pages.push_back(std::make_unique<BookPage>());
    EXPECT_EQ(book.NextInReadingOrder(c.from), c.next);
    EXPECT_EQ(book.PreviousInReadingOrder(c.from), c.previous);
}

// The covers are stored at 0 and 1 but are read at the two ends. With four pages, direction 1
// reads 0, 2, 3, 1 and direction 0 reads 1, 2, 3, 0; each row checks one step of these both ways.
// The lambda turns the row's name into the test name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadingOrder,
    ::testing::Values(OrderCase{"leftToRightFrontCover", 1, 4, 0, 2, -1},
                      OrderCase{"leftToRightBackCover", 1, 4, 1, -1, 3},
                      OrderCase{"leftToRightFirstContent", 1, 4, 2, 3, 0},
                      OrderCase{"leftToRightLastContent", 1, 4, 3, 1, 2},
                      OrderCase{"verticalBackCoverFirst", 0, 4, 1, 2, -1},
                      OrderCase{"verticalFrontCoverLast", 0, 4, 0, -1, 3},
                      OrderCase{"verticalFirstContent", 0, 4, 2, 3, 1},
                      OrderCase{"verticalLastContent", 0, 4, 3, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Control, NexPageAndPrevPageMove) {
    MakeBook(2);
    EXPECT_EQ(ctl.NexPage(), -1) << "covers only: there is no page 2";
    ctl.InsertPage(2);
    ctl.InsertPage(3);
    // Inserting left page 3 current, so the walk has to be set back to the front cover. It then
    // goes 0, 2, 3, 1, and one more step returns -1 and stays on page 1.
    ctl.GotoPage(0);
    EXPECT_EQ(ctl.NexPage(), 2);
    EXPECT_EQ(ctl.NexPage(), 3);
    EXPECT_EQ(ctl.NexPage(), 1);
    EXPECT_EQ(ctl.NexPage(), -1);
    EXPECT_EQ(ctl.GetCurPage(), 1);
    EXPECT_EQ(ctl.PrevPage(), 3);
    ctl.StopCurPage();
    EXPECT_EQ(ctl.NexPage(), -1) << "no current page";
}

TEST_F(Control, GotoPageToTheCurrentPageDoesNotRepaint) {
    MakeBookOf(3);
    int repaints = 0;
    // Connected after the book is built, so that repaints caused by inserting pages are not
    // counted.
    QObject::connect(&ctl, &CQBKMakerCtlCtrl::AreaChanged, [&] { ++repaints; });
    EXPECT_EQ(ctl.GotoPage(0), 0);
    EXPECT_EQ(repaints, 0);
    // The book has pages 0 to 2. An index outside that range is refused without a repaint, and so
    // is a negative one.
    EXPECT_EQ(ctl.GotoPage(7), -1);
    EXPECT_EQ(ctl.GotoPage(-2), -1);
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(ctl.GotoPage(2), 2);
    EXPECT_GT(repaints, 0);
}

TEST_F(Control, AddImageRecordsThePictureOnTopOfTheFrontRun) {
    MakeBook(2);
    EXPECT_EQ(ctl.AddImage(Q(dir / "missing.png"), 0, 0, 10, 10, 0), -1);
    // Unlike the missing file above, this one exists, so the refusal has to come from decoding and
    // not from a check that the path is there.
    WriteBytes(dir / "broken.jpg", {0, 1, 2});
    // A picture that does not decode would be an empty place on the page: refused.
    EXPECT_EQ(ctl.AddImage(Q(dir / "broken.jpg"), 0, 0, 10, 10, 0), -1);
    ASSERT_EQ(ctl.AddImage(Picture("a.png"), 100, 100, 200, 100, 90), 1);
    auto* picture = dynamic_cast<CImageArchive*>(ctl.Selection());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Objects().back(), picture);
    // The two refused pictures must not have raised the count, which has to match the pictures
    // really held by the page.
    EXPECT_EQ(ctl.CurrentPage()->frontCount, 1);
    EXPECT_EQ(QSize(picture->naturalWidth, picture->naturalHeight), QSize(40, 30));
    // Turned a quarter, the picture lies upright 100 × 200 about the place's centre (200, 150),
    // so that turned it covers the place 200 × 100 it was given.
    EXPECT_EQ(picture->Rect(), QRect(150, 50, 100, 200));
    // Corners are stored after turning. The upright top left (150, 50) lies (-50, -100) from the
    // centre (200, 150); a quarter turn clockwise makes that (100, -50), which gives (300, 100).
    EXPECT_EQ(picture->corners[0], QPoint(300, 100)) << "geometry made";
    EXPECT_EQ(Objects().size(), 1u) << "the picture that does not decode is not on the page";
}

TEST_F(Control, LayersMoveTheFrontRunOnly) {
    MakeBook(2);
    AddPicture("a.png");
    CQBKObject* a = ctl.Selection();
    AddPicture("b.png");
    CQBKObject* b = ctl.Selection();
    ASSERT_EQ(ctl.AddFlash(Movie(), 0, 0, 100, 80), 1);
    CQBKObject* movie = ctl.Selection();
    EXPECT_EQ(Objects(), (std::vector<CQBKObject*>{a, b, movie}));
    // The first frontCount objects of the list form the front run. The movie was added last and
    // lies behind them in the list without being counted.
    EXPECT_EQ(ctl.CurrentPage()->frontCount, 2);

    // With the movie selected nothing moves.
    EXPECT_EQ(ctl.CurTagPrevLayer(), 0);
    EXPECT_EQ(ctl.CurTagBottomLayer(), 0);
    EXPECT_EQ(ctl.CurTagTopLayer(), 0);

    // The picture goes in at index frontCount, here 2, and not at the end of the list, which keeps
    // the run unbroken and the movie after it.
    ASSERT_EQ(ctl.AddImage(Picture("c.png"), 0, 0, 5, 5, 0), 1);
    CQBKObject* c = ctl.Selection();
    EXPECT_EQ(Objects(), (std::vector<CQBKObject*>{a, b, c, movie})) << "above the front run";
    EXPECT_EQ(ctl.CurTagPrevLayer(), 0) << "top of the front run";
    EXPECT_EQ(ctl.CurTagTopLayer(), 0);
    // Prev moves towards the top of the run and Next towards the bottom. Here c goes from index 2
    // to 0 and pushes a and b up by one; a move that changes nothing returns 0.
    EXPECT_EQ(ctl.CurTagBottomLayer(), 1);
    EXPECT_EQ(Objects(), (std::vector<CQBKObject*>{c, a, b, movie}));
    EXPECT_EQ(ctl.CurTagNextLayer(), 0) << "already at the bottom";
    EXPECT_EQ(ctl.CurTagPrevLayer(), 1);
    EXPECT_EQ(Objects(), (std::vector<CQBKObject*>{a, c, b, movie}));
    EXPECT_EQ(ctl.CurTagTopLayer(), 1);
    EXPECT_EQ(Objects(), (std::vector<CQBKObject*>{a, b, c, movie}));
    EXPECT_EQ(ctl.CurTagNextLayer(), 1);
    EXPECT_EQ(Objects(), (std::vector<CQBKObject*>{a, c, b, movie}));

    ctl.GotoPage(1);  // clears the selection
    // With no selection the single steps return -1, while the moves to the top and bottom return
    // 0, the same as for a move that changes nothing.
    EXPECT_EQ(ctl.CurTagPrevLayer(), -1);
    EXPECT_EQ(ctl.CurTagNextLayer(), -1);
    EXPECT_EQ(ctl.CurTagTopLayer(), 0);
    EXPECT_EQ(ctl.CurTagBottomLayer(), 0);
}

TEST_F(Control, RemoveCurTagKeepsTheFrontRunCount) {
    MakeBook(2);
    AddPicture("a.png");
    ASSERT_EQ(ctl.AddFlash(Movie(), 0, 0, 100, 80), 1);
    EXPECT_EQ(VisiblePlayers(), 1);
    EXPECT_EQ(ctl.RemoveCurTag(), 1);
    EXPECT_EQ(ctl.CurrentPage()->frontCount, 1) << "the movie was outside the front run";
    EXPECT_EQ(VisiblePlayers(), 0);
    EXPECT_EQ(ctl.RemoveCurTag(), 0) << "nothing selected";
    // Leaving the page and coming back does not restore the selection, so the next RemoveCurTag
    // has no target and the picture stays.
    ctl.GotoPage(1);
    ctl.GotoPage(0);
    EXPECT_EQ(ctl.RemoveCurTag(), 0);
    EXPECT_EQ(ctl.CurrentPage()->objects.size(), 1u);
}

TEST_F(Control, PlayerWindowsLiveOnlyWhileTheirPageIsCurrent) {
    MakeBookOf(3);
    ctl.GotoPage(2);
    ASSERT_EQ(ctl.AddFlash(Movie(), 30, 40, 200, 100), 1);
    // AddFlash makes the player window at once, with no drawing needed, and places it at the
    // rectangle given for the movie.
    auto players = ctl.findChildren<CShockwaveFlash*>();
    ASSERT_EQ(players.size(), 1);
    EXPECT_EQ(players[0]->geometry(), QRect(30, 40, 200, 100));
    EXPECT_EQ(players[0]->TotalFrames(), 10);

    ctl.GotoPage(0);
    EXPECT_EQ(VisiblePlayers(), 0);
    ctl.GotoPage(2);
    ctl.grab();  // drawing the page makes its windows again
    EXPECT_EQ(VisiblePlayers(), 1);
    EXPECT_EQ(ctl.StopCurPage(), 1);
    EXPECT_EQ(VisiblePlayers(), 0);
    // StopCurPage leaves no current page, so a second call fails, yet the index is remembered:
    // StartCurPage returns to page 2.
    EXPECT_EQ(ctl.GetCurPage(), -1);
    EXPECT_EQ(ctl.StopCurPage(), -1);
    EXPECT_EQ(ctl.StartCurPage(), 2);
    ctl.grab();
    EXPECT_EQ(VisiblePlayers(), 1);
    // Closed players wait for deleteLater, which needs an event loop that the test does not run.
    // Sending the DeferredDelete events by hand destroys the closed windows and leaves the one on
    // show.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ctl.findChildren<CShockwaveFlash*>().size(), 1) << "closed windows are deleted";
}

TEST_F(Control, AddFlashQBKReplacesTheMovieOfAFlashBook) {
    MakeBook(3);
    EXPECT_EQ(ctl.AddFlashQBK(Q(dir / "none.swf")), -1);
    ASSERT_EQ(ctl.AddFlashQBK(Movie()), 1);
    CFlashArchive* movie = ctl.FlashBookMovie();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->Rect(), QRect(0, 0, 880, 630));
    const QString second = WriteMovie(dir / "second.swf");
    ASSERT_EQ(ctl.AddFlashQBK(second), 1);
    EXPECT_EQ(ctl.CurrentPage()->objects.size(), 1u);
    // The second call reuses the movie object of the first and changes its path, so the pointer
    // taken earlier is still valid here.
    EXPECT_EQ(movie->moviePath, second);
    EXPECT_EQ(ctl.findChildren<CShockwaveFlash*>()[0]->Movie(), second);

    // This destroys the movie object, so `movie` dangles from here on and must not be read again.
    ctl.RemoveAllTag(0);
    EXPECT_EQ(ctl.FlashBookMovie(), nullptr) << "no pointer into deleted objects";
    ASSERT_EQ(ctl.AddFlashQBK(second), 1);
    EXPECT_EQ(ctl.CurrentPage()->objects.size(), 1u);
}

// A Flash book holds one movie, shown on its page whenever the page is: a page change between
// two AddFlashQBK calls leaves one movie, the second, in a visible player.
TEST_F(Control, AFlashBookKeepsOneMovieAcrossPageChanges) {
    MakeBook(3);
    ASSERT_EQ(ctl.AddFlashQBK(Movie()), 1);
    const QString second = WriteMovie(dir / "second.swf");
    EXPECT_EQ(ctl.StopCurPage(), 1);
    EXPECT_EQ(VisiblePlayers(), 0);
    EXPECT_EQ(ctl.StartCurPage(), 0);
    EXPECT_EQ(VisiblePlayers(), 1) << "the movie shows again";
    ASSERT_EQ(ctl.AddFlashQBK(second), 1);
    ASSERT_EQ(ctl.CurrentPage()->objects.size(), 1u);
    // Read from the page's list and not from FlashBookMovie(), so that the later comparison proves
    // that both name the same object.
    const auto* movie = dynamic_cast<const CFlashArchive*>(ctl.CurrentPage()->objects[0].get());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->moviePath, second);
    EXPECT_EQ(ctl.FlashBookMovie(), movie);
    EXPECT_EQ(VisiblePlayers(), 1);

    // Nothing is added while the page is put away; once it is back, the window takes the new
    // movie.
    const QString third = WriteMovie(dir / "third.swf");
    EXPECT_EQ(ctl.StopCurPage(), 1);
    EXPECT_EQ(ctl.AddFlashQBK(third), -1) << "no current page";
    EXPECT_EQ(ctl.StartCurPage(), 0);
    ASSERT_EQ(ctl.AddFlashQBK(third), 1);
    EXPECT_EQ(ctl.CurrentPage()->objects.size(), 1u);
    EXPECT_EQ(VisiblePlayers(), 1);
    // The window closed by StopCurPage may still be a child of the control, so it has to be
    // destroyed before the children are counted and players[0] is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto players = ctl.findChildren<CShockwaveFlash*>();
    ASSERT_EQ(players.size(), 1);
    EXPECT_EQ(players[0]->Movie(), third);
}

TEST_F(Control, RemoveAllTagEmptiesAPage) {
    MakeBookOf(3);
    AddPicture("a.png");
    AddPicture("b.png");
    // With three pages, 3 is the first index past the end. Both refused calls must leave the
    // pictures on page 0 for the call that follows.
    EXPECT_EQ(ctl.RemoveAllTag(3), -1);
    EXPECT_EQ(ctl.RemoveAllTag(-1), -1);
    EXPECT_EQ(ctl.RemoveAllTag(0), 1);
    // The selection pointed at the second picture, which is now deleted, so it has to be cleared
    // together with the list and the count.
    EXPECT_EQ(ctl.Selection(), nullptr);
    EXPECT_TRUE(ctl.CurrentPage()->objects.empty());
    EXPECT_EQ(ctl.CurrentPage()->frontCount, 0);
}

TEST_F(Control, TextBoxPlacementStyleAndColours) {
    MakeBook(2);
    EXPECT_EQ(ctl.AddTextBox(Q(dir / "none.png"), 0, 0, 10, 10, 0, 0, 100, 100, 0, 0, "Arial", 0,
                             12, 0, 0),
              -1);
    // The odd position and size make the rounding visible. The four numbers after them are
    // percentages of the frame that place the text, followed by the frame and back colours, where
    // -1 means that no colour is given.
    ASSERT_EQ(ctl.AddTextBox(Picture("frame.png"), 11, 21, 401, 201, 10, 20, 80, 50, 0x000000FF,
                             -1, QStringLiteral("A face name longer than fifteen"), 0x00FF00,
                             18, kStyleBold | kStyleItalic, 1),
              1);
    auto* box = dynamic_cast<CTextBoxArchive*>(ctl.Selection());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->picture.Rect(), QRect(11, 21, 401, 201));
    // x = evenUp(11 + 401 × 10 / 100) = 52, y = evenUp(21 + 201 × 20 / 100) = 62,
    // width = evenUp(401 × 80 / 100) = 320, height = evenUp(201 × 50 / 100) = 100.
    EXPECT_EQ(box->textPart.Rect(), QRect(52, 62, 320, 100));
    // The face name is cut to its first 15 characters.
    EXPECT_EQ(box->textPart.fontFace, QStringLiteral("A face name lon"));
    EXPECT_EQ(box->textPart.fontSize, 18);
    EXPECT_EQ(box->textPart.alignment, 1);
    EXPECT_TRUE(box->textPart.dcMode);
    EXPECT_TRUE(box->textPart.text.isEmpty());
    EXPECT_EQ(box->frameColor, 0x000000FF);
    // The back colour was passed as -1, so the box has this default instead.
    EXPECT_EQ(box->backColor, 0x00DCDDDD);
    // Colours come in with red in the lowest byte, while the picture's map holds opaque ARGB:
    // 0x000000FF becomes 0xFFFF0000.
    EXPECT_EQ(box->picture.colorMap[0].second, 0xFFFF0000u);
    // The far corner is origin plus size, 11 + 401 and 21 + 201, which is one more than QRect's
    // right() and bottom() would give.
    EXPECT_EQ(box->picture.corners[2], QPoint(412, 222));

    // Here -1 leaves the frame colour as it was. The back colour 0x00123456 has red 0x56, green
    // 0x34 and blue 0x12, hence 0xFF563412 in the map.
    EXPECT_EQ(ctl.SetCurTextboxColor(-1, 0x00123456), 1);
    EXPECT_EQ(box->frameColor, 0x000000FF);
    EXPECT_EQ(box->picture.colorMap[1].second, 0xFF563412u);
    EXPECT_EQ(ctl.SetCurTextboxFont(QStringLiteral("DejaVu Sans"), 30, 0x112233, kStyleUnderline, 2), 1);
    EXPECT_EQ(box->textPart.fontFace, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(box->textPart.fontColor, 0x112233);
    EXPECT_EQ(box->textPart.fontStyle, kStyleUnderline);

    // An empty path is accepted as a box without a frame, whereas the path of a missing file was
    // refused at the start of this test.
    ASSERT_EQ(ctl.AddTextBox(QString(), 0, 0, 100, 50, 0, 0, 100, 100, -1, -1, "Arial", 0, 12, 0, 0), 1)
        << "a text box may come without a frame picture";
    AddPicture("p.png");
    EXPECT_EQ(ctl.SetCurTextboxColor(0, 0), -1) << "not a text box";
    EXPECT_EQ(ctl.SetCurTextboxFont("Arial", 1, 0, 0, 0), -1);
}

TEST_F(Control, LinksOnPicturesAndTextBoxes) {
    MakeBook(2);
    EXPECT_EQ(ctl.CurTagExternLink("x"), -1) << "no selection";
    EXPECT_EQ(ctl.RemoveCurTagLink(), -1);
    ASSERT_EQ(ctl.AddTextBox(Picture("f.png"), 0, 0, 100, 50, 0, 0, 100, 100, -1, -1, "Arial", 0, 12, 0, 0), 1);
    // The unchecked cast is valid because the AddTextBox just asserted leaves its new box
    // selected.
    auto* box = static_cast<CTextBoxArchive*>(ctl.Selection());
    EXPECT_EQ(ctl.CurTagExternLink(QStringLiteral("http://example.org/")), 1);
    // A text box keeps its link twice, on the picture and on the text, and setting or removing it
    // has to change both parts alike.
    EXPECT_EQ(box->picture.link.linkUrl, QStringLiteral("http://example.org/"));
    EXPECT_EQ(box->textPart.link.linkKind, kLinkExternal);
    // The page link replaces the external one. The target is stored without being checked against
    // the book, which has just two pages.
    EXPECT_EQ(ctl.CurTagInnerLink(7), 1);
    EXPECT_EQ(box->textPart.link.linkPage, 7);
    EXPECT_EQ(box->GetLinkKind(), kLinkPage);
    EXPECT_EQ(ctl.RemoveCurTagLink(), 1);
    EXPECT_EQ(box->picture.link.linkKind, kLinkNone);
    EXPECT_EQ(box->textPart.link.linkKind, kLinkNone);

    ASSERT_EQ(ctl.AddFlash(Movie(), 0, 0, 50, 50), 1);
    EXPECT_EQ(ctl.CurTagExternLink("x"), -1) << "movies carry no link";
    EXPECT_EQ(ctl.CurTagInnerLink(2), -1);
}

TEST_F(Control, SettingsKeepTheirRules) {
    EXPECT_EQ(ctl.Author(), QStringLiteral("TOLVO QBK6"));
    EXPECT_EQ(ctl.ControlBackColor(), 0x00ABE4B4);
    EXPECT_EQ(ctl.MakeMode(), 2);
    EXPECT_EQ(ctl.TextFontFamily(), QStringLiteral("Arial"));
    EXPECT_EQ(ctl.TextFontSize(), 16);
    // 0xFF000000 does not fit a signed 32-bit integer, so the constant is cast to the property's
    // type to compare equal.
    EXPECT_EQ(ctl.TextFontColor(), static_cast<std::int32_t>(0xFF000000));
    EXPECT_EQ(ctl.TextDirect(), 1);
    EXPECT_EQ((std::vector<int>{ctl.LeftMargin(), ctl.RightMargin(), ctl.TopMargin(), ctl.BottomMargin()}),
              (std::vector<int>{41, 45, 45, 50}));

    // Pairs of the value set and the value read back. Margins are clamped to 0 to 100: 250 reads
    // 100, -3 reads 0, and the limits themselves and 57 pass unchanged.
    const std::vector<std::pair<int, int>> margins = {{250, 100}, {-3, 0}, {0, 0}, {100, 100}, {57, 57}};
    for (const auto& [set, read] : margins) {
        ctl.SetLeftMargin(set);
        ctl.SetRightMargin(set);
        ctl.SetTopMargin(set);
        ctl.SetBottomMargin(set);
        EXPECT_EQ(ctl.LeftMargin(), read) << set;
        EXPECT_EQ(ctl.RightMargin(), read) << set;
        EXPECT_EQ(ctl.TopMargin(), read) << set;
        EXPECT_EQ(ctl.BottomMargin(), read) << set;
    }

    const QString first = Picture("bg.png");
    ctl.SetBackgroundImage(first);
    // Setting a file that does not exist is ignored and does not clear the property, so the
    // earlier picture is kept.
    ctl.SetBackgroundImage(Q(dir / "missing.png"));
    EXPECT_EQ(ctl.BackgroundImage(), first);
    ctl.SetBackgroundAudio(Q(dir / "missing.mp3"));
    ctl.SetCover(Q(dir.Path()));  // a folder is no file
    ctl.SetBackCover(first);
    EXPECT_TRUE(ctl.BackgroundAudio().isEmpty());
    EXPECT_TRUE(ctl.Cover().isEmpty());
    EXPECT_EQ(ctl.BackCover(), first);

    // Names are cut and not refused: 60 characters become 39 and 150 become 99. The book name uses
    // a character outside Latin-1 to show that the limit counts characters, not bytes.
    ctl.SetAuthor(QString(60, QLatin1Char('a')));
    ctl.SetBookName(QString(150, QChar(0x4E66)));
    EXPECT_EQ(ctl.Author().size(), 39);
    EXPECT_EQ(ctl.BookName().size(), 99);
    // The low 16 bits of 0x10001 are 1, so the result is the same as for setting 1.
    ctl.SetTextDirect(0x10001);
    EXPECT_EQ(ctl.TextDirect(), 1) << "stored as 16 bits";
}

// The control's temporary files live in a folder of this process: CloseQBK removes those and
// never a "~QBK" file of the temporary folder itself (another process's, or the user's).
TEST_F(Control, CloseQBKDiscardsTheBookAndOwnScratchFiles) {
    // Set before anything here asks for a temporary folder, so that the test's own folder serves
    // as one and the real one is left alone.
    ScopedEnv tmp("TMPDIR", dir.Path().string());
    MakeBookOf(3);
    ctl.GotoPage(2);
    AddPicture("a.png");
    const std::filesystem::path own = platform::ProcessScratchFolder("ombrevix");
    // With an empty path the files below would be written relative to the working directory.
    ASSERT_FALSE(own.empty());
    WriteBytes(own / "~QBKTxt0001.tmp", {1});
    WriteBytes(own / "~QBKImg0007.tmp", {1});
    // This name has the same form as the files in the process's folder, so its survival shows that
    // the folder decides, not the name alone.
    WriteBytes(dir / "~QBKTxt0002.tmp", {1});
    WriteBytes(dir / "~QBKnotes.txt", {1});
    WriteBytes(dir / "other.tmp", {1});
    WriteBytes(dir / "target", {1});
    // The target is checked as well as the link, since a deletion that followed the link would
    // remove the file behind it.
    std::filesystem::create_symlink(dir / "target", dir / "~QBKlink.tmp");

    EXPECT_EQ(ctl.CloseQBK(), 1);
    EXPECT_EQ(ctl.GetTotalPage(), 0);
    EXPECT_EQ(ctl.GetCurPage(), -1);
    EXPECT_EQ(ctl.Selection(), nullptr);
    // GetCurPage() reads -1 although the stored index is still 2, so currentIndex alone does not
    // tell whether a page is current.
    EXPECT_EQ(ctl.Document().currentIndex, 2) << "the index stays";
    EXPECT_FALSE(std::filesystem::exists(own / "~QBKTxt0001.tmp"));
    EXPECT_FALSE(std::filesystem::exists(own / "~QBKImg0007.tmp"));
    EXPECT_TRUE(std::filesystem::exists(dir / "~QBKTxt0002.tmp")) << "not this process's";
    EXPECT_TRUE(std::filesystem::exists(dir / "~QBKnotes.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "other.tmp"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "~QBKlink.tmp")) << "links are not ours";
    EXPECT_TRUE(std::filesystem::exists(dir / "target"));
    EXPECT_EQ(ctl.CloseQBK(), -1) << "nothing left to delete";
    EXPECT_TRUE(ctl.HasLibrary()) << "the library stays loaded";
}

}  // namespace
