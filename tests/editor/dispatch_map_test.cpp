// The control's DISPID table held against the type library, and the automation object around a
// control in this process (where a test can look at the document behind a call).
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "automation/qbk_maker_ctl_object.h"
#include "control/text_box_editor.h"
#include "document/text_box_archive.h"
#include "editor_fixtures.h"
#include "platform/qt/qbk_maker_ctl_lib.h"
#include "test_support.h"

namespace {

using namespace platform::automation;
using namespace platform::qbkmakerctl;
using editor::CQBKMakerCtlObject;

TEST(DispatchMap, HasOneEntryPerMemberWithTheDeclaredTypes) {
    const InterfaceDesc& interface = DispatchInterface();
    const auto map = editor::DispatchMap();
    // Equal sizes catch a member that has no entry; the loop below walks only the table and would
    // not notice it.
    ASSERT_EQ(map.size(), interface.members.size());
    for (const auto& entry : map) {
        const MemberDesc* member = interface.Find(entry.id);
        ASSERT_NE(member, nullptr) << "DISPID " << entry.id;
        SCOPED_TRACE(member->name);
        EXPECT_EQ(entry.type, member->type);
        // A property must have a put function and any other kind of member must have none, so a
        // mismatch either way fails.
        EXPECT_EQ(entry.put != nullptr, member->kind == MemberKind::Property);
        // Fatal on purpose: the loop below indexes both parameter lists with the same i.
        ASSERT_EQ(entry.params.size(), member->params.size());
        for (std::size_t i = 0; i < entry.params.size(); ++i)
            EXPECT_EQ(entry.params[i], member->params[i].type) << member->params[i].name;
    }
}

// A control behind its automation object, on a shown host window.
class ControlObject : public testing::Test {
protected:
    // temp_ takes its path from dir_, which works because dir_ is declared, and so constructed,
    // first.
    ControlObject() : temp_("TMPDIR", dir_.Path().string()) {
        host_.resize(880, 630);
        host_.show();
    }
    ~ControlObject() override { host_.Take(); }

    // Reads the result as a 32-bit integer, so it suits only methods that return one. A failed
    // Invoke is recorded but does not stop the test.
    std::int32_t Call(DispId id, std::vector<Variant> args) {
        Variant result;
        EXPECT_EQ(object_->Invoke(id, kDispatchMethod, args, &result, nullptr), kSOk);
        return result.I4();
    }
    void Put(DispId id, Variant value) {
        // The property's new value travels as a one-element argument list over the local copy.
        EXPECT_EQ(object_->Invoke(id, kDispatchPropertyPut, {&value, 1}, nullptr, nullptr), kSOk);
    }
    Variant Get(DispId id) {
        Variant value;
        EXPECT_EQ(object_->Invoke(id, kDispatchPropertyGet, {}, &value, nullptr), kSOk);
        return value;
    }

    testing_support::ScratchDir dir_;
    testing_support::ScopedEnv temp_;  // MakeQBK empties "~QBK*.tmp" in the temporary folder
    editor_testing::MessageHost host_;
    // Not an owner: dispatch_ holds the reference, so this pointer dangles once dispatch_ is
    // reset. Being declared after host_, both go before the window they were built on.
    CQBKMakerCtlObject* object_ = new CQBKMakerCtlObject(&host_);
    ComPtr<Dispatch> dispatch_ = ComPtr<Dispatch>::Adopt(object_);
};

TEST_F(ControlObject, MakeModeBackToTwoStoresTheTypedText) {
    using S = std::int16_t;
    using L = std::int32_t;
    ASSERT_EQ(Call(kDispidMakeQBK, {S{2}, editor_testing::LibraryPath()}), 0);
    // Pages 0 and 1 are the covers, so the first content page gets index 2.
    ASSERT_EQ(Call(kDispidInsertPage, {L{2}}), 2);
    ASSERT_EQ(Call(kDispidAddTextBox, {QString(), S{100}, S{100}, S{300}, S{200}, S{0}, S{0},
                                       S{100}, S{100}, L{0x112233}, L{0x445566},
                                       QStringLiteral("DejaVu Sans"), L{0}, S{20}, S{0}, S{0}}),
              1);
    editor::CQBKMakerCtlCtrl* control = object_->Control();
    auto* box = dynamic_cast<editor::CTextBoxArchive*>(control->Selection());
    ASSERT_NE(box, nullptr);

    Put(kDispidMakeMode, S{3});
    // Two pixels inside the text rectangle's corner, so the click lands on the box and opens its
    // editor.
    QTest::mouseClick(control, Qt::LeftButton, {}, box->textPart.Rect().topLeft() + QPoint(2, 2));
    ASSERT_NE(control->Editor(), nullptr);
    QTest::keyClicks(control->Editor(), QStringLiteral("abc"));
    QTest::keyClick(control->Editor(), Qt::Key_Return);
    QTest::keyClicks(control->Editor(), QStringLiteral("de"));
    EXPECT_TRUE(box->textPart.text.isEmpty()) << "typed text stays in the editor until it commits";

    // Leaving mode 3 closes the editor and commits its text; the Return typed between "abc" and
    // "de" is stored as "\r\n".
    Put(kDispidMakeMode, S{2});
    EXPECT_EQ(Get(kDispidMakeMode), Variant(S{2}));
    EXPECT_EQ(control->Editor(), nullptr);
    EXPECT_EQ(box->textPart.text, QStringLiteral("abc\r\nde"));
}

TEST_F(ControlObject, TheLastReleaseDeletesTheControl) {
    // A QPointer turns null when its widget is deleted. The host stays alive throughout, so only
    // the release can have cleared it.
    QPointer<QWidget> window = object_->Window();
    ASSERT_EQ(window->parentWidget(), &host_);
    dispatch_.Reset();
    EXPECT_TRUE(window.isNull());
}

}  // namespace
