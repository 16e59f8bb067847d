// The control's undo history: every change undone and redone exactly, drags as one step, the
// page of a change shown first, the history cleared where it cannot follow, the keys.
#include <gtest/gtest.h>

#include <QTest>
#include <fstream>
#include <functional>

#include "control/edit_history.h"
#include "control/qbk_maker_ctl_ctrl.h"
#include "control/text_box_editor.h"
#include "document/image_archive.h"
#include "document/text_box_archive.h"
#include "editor_fixtures.h"
#include "test_support.h"

using namespace editor;
using editor_testing::LibraryPath;
using editor_testing::Q;
using editor_testing::WriteMovie;
using editor_testing::WritePicture;
using testing_support::ScratchDir;

namespace {

// A magazine of four pages; page 2 holds a picture below a text box, page 3 a picture. Page 2
// is shown with its picture selected, and the history is empty.
class History : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(SpreadWidth, SpreadHeight);
        host.show();
        ASSERT_EQ(ctl->MakeQBK(2, LibraryPath()), 0);
        ctl->InsertPage(2);
        ctl->InsertPage(3);
        ctl->AddImage(picturePath, 300, 200, 80, 60, 0);
        ctl->GotoPage(2);
        ctl->AddImage(picturePath, 100, 100, 200, 100, 0);
        picture = dynamic_cast<CImageArchive*>(ctl->Selection());
        ctl->AddTextBox(QString(), 400, 300, 200, 100, 0, 0, 100, 100, 0x00112233, 0x00445566,
                        QStringLiteral("DejaVu Sans"), 0x00778899, 20, 0, 0);
        box = dynamic_cast<CTextBoxArchive*>(ctl->Selection());
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(box, nullptr);
        // The steps of the setting up are not the test's.
        ctl->History().clear();
        ctl->GotoPage(2);
        ctl->SetSelection(picture);
    }

public:  // for the operations of the table
    std::string Dump() const { return DumpDocument(ctl->Document()).toStdString(); }
    void Drag(QPoint from, QPoint to, int steps) {
        QTest::mousePress(ctl, Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i) QTest::mouseMove(ctl, from + (to - from) * i / steps);
        QTest::mouseRelease(ctl, Qt::LeftButton, {}, to);
    }

    ScratchDir dir;
    QWidget host;
    CQBKMakerCtlCtrl* ctl = new CQBKMakerCtlCtrl(&host);
    const QString picturePath = WritePicture(dir / "p.png", 40, 30, Qt::blue);
    CImageArchive* picture = nullptr;
    CTextBoxArchive* box = nullptr;
};

struct Operation {
    const char* name;
    std::function<void(History&)> apply;
    std::function<void(History&)> prepare = nullptr;  // before the state is taken
};

void PrintTo(const Operation& op, std::ostream* out) { *out << op.name; }

class Undoable : public History, public testing::WithParamInterface<Operation> {};

// Applied, undone (the book as before), redone (as after), and undone once more: what a step
// keeps alive goes back in twice.
TEST_P(Undoable, UndoRestoresTheBookAndRedoTheChange) {
    if (GetParam().prepare) GetParam().prepare(*this);
    const std::string before = Dump();
    GetParam().apply(*this);
    const std::string after = Dump();
    ASSERT_NE(before, after) << "the operation changed nothing";
    ASSERT_EQ(ctl->CanUndo(), 1);
    EXPECT_EQ(ctl->History().count(), 1) << "one step";
    EXPECT_EQ(ctl->Undo(), 1);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(ctl->CanUndo(), 0);
    EXPECT_EQ(ctl->CanRedo(), 1);
    EXPECT_EQ(ctl->Redo(), 1);
    EXPECT_EQ(Dump(), after);
    EXPECT_EQ(ctl->Redo(), 0);
    EXPECT_EQ(ctl->Undo(), 1);
    EXPECT_EQ(Dump(), before);
    ctl->update();
    QTest::qWait(1);  // a paint of whatever the step left shown
}

INSTANTIATE_TEST_SUITE_P(
    Control, Undoable,
    testing::Values(
        Operation{"AddImage",
                  [](History& t) { t.ctl->AddImage(t.picturePath, 10, 20, 30, 40, 15); }},
        Operation{"AddTextBox",
                  [](History& t) {
                      t.ctl->AddTextBox(QString(), 10, 10, 100, 50, 0, 0, 100, 100, 0, 0,
                                        QStringLiteral("DejaVu Sans"), 0, 12, 0, 0);
                  }},
        Operation{"AddFlash",
                  [](History& t) {
                      t.ctl->AddFlash(WriteMovie(t.dir / "m.swf"), 500, 50, 200, 150);
                  }},
        Operation{"RemovePicture", [](History& t) { t.ctl->RemoveCurTag(); }},
        Operation{"RemoveTextBox",
                  [](History& t) {
                      t.ctl->SetSelection(t.box);
                      t.ctl->RemoveCurTag();
                  }},
        Operation{"RaiseOne", [](History& t) { t.ctl->CurTagPrevLayer(); }},
        Operation{"LowerToBottom",
                  [](History& t) {
                      t.ctl->SetSelection(t.box);
                      t.ctl->CurTagBottomLayer();
                  }},
        Operation{"ExternalLink",
                  [](History& t) { t.ctl->CurTagExternLink(QStringLiteral("http://a.b/")); }},
        Operation{"TextBoxInnerLink",
                  [](History& t) {
                      t.ctl->SetSelection(t.box);
                      t.ctl->CurTagInnerLink(3);
                  }},
        Operation{"RemoveLink", [](History& t) { t.ctl->RemoveCurTagLink(); },
                  [](History& t) {
                      t.picture->link.linkKind = kLinkPage;
                      t.picture->link.linkPage = 3;
                  }},
        Operation{"TextBoxColours",
                  [](History& t) {
                      t.ctl->SetSelection(t.box);
                      t.ctl->SetCurTextboxColor(0x000000FF, -1);
                  }},
        Operation{"TextBoxFont",
                  [](History& t) {
                      t.ctl->SetSelection(t.box);
                      t.ctl->SetCurTextboxFont(QStringLiteral("DejaVu Serif"), 30, 0xFF, 3, 2);
                  }},
        Operation{"DragMove", [](History& t) { t.Drag({150, 150}, {190, 170}, 5); }},
        Operation{"DragResize", [](History& t) { t.Drag({300, 200}, {330, 240}, 5); }},
        Operation{"DragRotate",
                  [](History& t) { t.Drag({315, 215}, {200, 260}, 5); }},
        Operation{"ResizeTextBox",
                  [](History& t) {
                      t.ctl->SetSelection(t.box);
                      t.Drag({600, 400}, {650, 440}, 4);
                  }},
        Operation{"Typing",
                  [](History& t) {
                      t.ctl->SetMakeMode(3);
                      QTest::mouseClick(t.ctl, Qt::LeftButton, {}, QPoint(410, 310));
                      ASSERT_NE(t.ctl->Editor(), nullptr);
                      QTest::keyClicks(t.ctl->Editor(), QStringLiteral("Harbour"));
                      QTest::keyClick(t.ctl->Editor(), Qt::Key_Return);
                      QTest::keyClicks(t.ctl->Editor(), QStringLiteral("lights"));
                      t.ctl->SetMakeMode(2);
                  }},
        Operation{"InsertPage", [](History& t) { t.ctl->InsertPage(3); }},
        Operation{"RemoveCurPage", [](History& t) { t.ctl->RemoveCurPage(); }},
        Operation{"RemoveAllTag", [](History& t) { t.ctl->RemoveAllTag(2); }},
        Operation{"Background",
                  [](History& t) {
                      t.ctl->SetBackgroundImage(WritePicture(t.dir / "bg.png", 8, 8, Qt::red));
                  }},
        Operation{"BackgroundMusic",
                  [](History& t) {
                      std::ofstream(t.dir / "a.mp3") << "x";
                      t.ctl->SetBackgroundAudio(Q(t.dir / "a.mp3"));
                  }},
        Operation{"Cover", [](History& t) { t.ctl->SetCover(t.picturePath); }},
        Operation{"BackCover", [](History& t) { t.ctl->SetBackCover(t.picturePath); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(History, ADragOfThirtyMovesIsOneStep) {
    const std::string before = Dump();
    Drag({150, 150}, {210, 180}, 30);
    EXPECT_EQ(picture->Rect(), QRect(160, 130, 200, 100));
    EXPECT_EQ(ctl->History().count(), 1);
    // A second drag of the same object is a step of its own.
    Drag({200, 170}, {220, 170}, 3);
    EXPECT_EQ(ctl->History().count(), 2);
    EXPECT_EQ(ctl->Undo(), 1);
    EXPECT_EQ(picture->Rect(), QRect(160, 130, 200, 100));
    EXPECT_EQ(ctl->Undo(), 1);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(ctl->Selection(), picture) << "the object undone is the selection";
}

TEST_F(History, UndoShowsThePageOfTheChangeFirst) {
    ctl->CurTagExternLink(QStringLiteral("http://a.b/"));
    ctl->GotoPage(3);
    ctl->SetSelection(ctl->CurrentPage()->objects[0].get());
    ctl->RemoveCurTag();
    ctl->GotoPage(0);
    EXPECT_EQ(ctl->Undo(), 1);
    EXPECT_EQ(ctl->GetCurPage(), 3);
    EXPECT_EQ(ctl->CurrentPage()->objects.size(), 1u);
    EXPECT_EQ(ctl->Undo(), 1);
    EXPECT_EQ(ctl->GetCurPage(), 2);
    EXPECT_EQ(picture->link.linkKind, kLinkNone);
    ctl->StopCurPage();
    EXPECT_EQ(ctl->Redo(), 1);
    EXPECT_EQ(ctl->GetCurPage(), 2) << "shown again after StopCurPage";
    EXPECT_EQ(picture->link.linkKind, kLinkExternal);
}

TEST_F(History, UndoingAnInsertedPageShowsThePageShownBefore) {
    ctl->GotoPage(3);
    ASSERT_EQ(ctl->InsertPage(2), 2);
    EXPECT_EQ(ctl->GetCurPage(), 2);
    EXPECT_EQ(ctl->Undo(), 1);
    EXPECT_EQ(ctl->GetTotalPage(), 4);
    EXPECT_EQ(ctl->GetCurPage(), 3);
    EXPECT_EQ(ctl->CurrentPage()->objects.size(), 1u) << "the page of the single picture";
}

// What cannot be undone clears the history, the steps still to redo included.
TEST_F(History, NewBookClosingAndLayingOutTextClearTheHistory) {
    const QString text = Q(dir / "t.txt");
    std::ofstream(dir / "t.txt") << "Some text.\n";
    const std::pair<const char*, std::function<void()>> clearing[] = {
        {"AddText", [&] { ctl->AddText(text); }},
        {"CloseQBK", [&] { ctl->CloseQBK(); }},
        {"MakeQBK", [&] { ctl->MakeQBK(2, LibraryPath()); }},
        {"ClearUndo", [&] { EXPECT_EQ(ctl->ClearUndo(), 1); }},
    };
    for (const auto& [name, clear] : clearing) {
        SCOPED_TRACE(name);
        ctl->MakeQBK(2, LibraryPath());
        ctl->InsertPage(2);
        ctl->InsertPage(3);
        ctl->Undo();
        ASSERT_EQ(ctl->CanUndo(), 1);
        ASSERT_EQ(ctl->CanRedo(), 1);
        clear();
        EXPECT_EQ(ctl->CanUndo(), 0);
        EXPECT_EQ(ctl->CanRedo(), 0);
        EXPECT_EQ(ctl->Undo(), 0);
    }
}

// A host's composition of many changes (the one-click magazine: pages and their pictures) is
// one step: one Undo brings back the book before it, one Redo the whole composition. A group
// without changes leaves no step, groups nest, and a cleared history ends the open group.
TEST_F(History, AGroupOfChangesUndoesAsOneStep) {
    ctl->MakeQBK(2, LibraryPath());
    ctl->ClearUndo();
    const std::string before = Dump();
    EXPECT_EQ(ctl->EndUndoGroup(), 0) << "no group open";
    ASSERT_EQ(ctl->BeginUndoGroup(), 1);
    EXPECT_EQ(ctl->EndUndoGroup(), 1);
    EXPECT_EQ(ctl->CanUndo(), 0) << "an empty group is no step";

    ASSERT_EQ(ctl->BeginUndoGroup(), 1);
    ctl->InsertPage(0);
    ctl->AddImage(picturePath, 0, 0, 200, 300, 0);
    ASSERT_EQ(ctl->BeginUndoGroup(), 1);  // nested: still the one step
    ctl->AddImage(picturePath, 440, 0, 200, 300, 0);
    EXPECT_EQ(ctl->EndUndoGroup(), 1);
    EXPECT_EQ(ctl->CanUndo(), 0) << "the step is not done before its group ends";
    EXPECT_EQ(ctl->EndUndoGroup(), 1);
    const std::string composed = Dump();
    ASSERT_NE(composed, before);
    EXPECT_EQ(ctl->Undo(), 1);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(ctl->CanUndo(), 0);
    EXPECT_EQ(ctl->Redo(), 1);
    EXPECT_EQ(Dump(), composed);

    // A history cleared inside a group ends it: later changes are steps of their own.
    ASSERT_EQ(ctl->BeginUndoGroup(), 1);
    ctl->InsertPage(2);
    ctl->ClearUndo();
    EXPECT_EQ(ctl->EndUndoGroup(), 0);
    const std::string cleared = Dump();
    ctl->InsertPage(2);
    ctl->InsertPage(2);
    EXPECT_EQ(ctl->Undo(), 1);
    EXPECT_EQ(ctl->CanUndo(), 1);
    EXPECT_EQ(ctl->Undo(), 1);
    EXPECT_EQ(Dump(), cleared);
}

// A host's own set-up of a new book (its default covers) is no step of the author's: after
// ClearUndo the book stays as it was, and the author's first change is the first to undo.
TEST_F(History, ClearUndoKeepsTheBookAndLaterStepsUndo) {
    ctl->MakeQBK(2, LibraryPath());
    ctl->AddImage(picturePath, 440, 0, 440, 630, 0);
    ctl->GotoPage(1);
    ctl->AddImage(picturePath, 0, 0, 440, 630, 0);
    ctl->GotoPage(0);
    const std::string setUp = Dump();
    ASSERT_EQ(ctl->ClearUndo(), 1);
    EXPECT_EQ(Dump(), setUp);
    EXPECT_EQ(ctl->Undo(), 0);
    EXPECT_EQ(Dump(), setUp);
    ctl->InsertPage(2);
    ASSERT_NE(Dump(), setUp);
    EXPECT_EQ(ctl->Undo(), 1);
    EXPECT_EQ(Dump(), setUp);
    EXPECT_EQ(ctl->CanUndo(), 0);
}

TEST_F(History, TheStepsAreBounded) {
    for (int i = 0; i < 250; ++i) ctl->CurTagInnerLink(static_cast<std::int16_t>(i % 2 + 2));
    EXPECT_LE(ctl->History().count(), 200);
    while (ctl->Undo() == 1) {
    }
    EXPECT_EQ(picture->link.linkKind, kLinkPage) << "the oldest steps are gone";
}

TEST_F(History, KeysUndoAndRedoExceptWhileTyping) {
    ctl->setFocus();
    ctl->CurTagExternLink(QStringLiteral("http://a.b/"));
    QTest::keyClick(ctl, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(picture->link.linkKind, kLinkNone);
    QTest::keyClick(ctl, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(picture->link.linkKind, kLinkExternal);
    QTest::keyClick(ctl, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(ctl, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(picture->link.linkKind, kLinkExternal);

    // The editor takes its own Ctrl+Z: the book's link stays.
    ctl->SetMakeMode(3);
    QTest::mouseClick(ctl, Qt::LeftButton, {}, QPoint(410, 310));
    TextBoxEditor* editor = ctl->Editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(picture->link.linkKind, kLinkExternal);
    EXPECT_FALSE(editor->isHidden());
    QTest::keyClicks(editor, QStringLiteral("cd"));
    // A typing session still open is the first step undone.
    EXPECT_EQ(ctl->Undo(), 1);
    EXPECT_EQ(picture->link.linkKind, kLinkExternal);
    EXPECT_EQ(box->textPart.text, QString());
}

}  // namespace
