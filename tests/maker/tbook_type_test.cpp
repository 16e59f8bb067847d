/*
 * Checks the category table read from an ini file: how sections and entries become two levels of
 * names, and how list positions turn back into the numbers of the file. The tests write ini files
 * into a scratch folder, load them and query by zero-based position. A fill call answers with a
 * bool whether it replaced the caller's list, so lists are seeded with known content to show what
 * a refused call leaves alone. The last test lets the locale choose both the file and its code
 * page.
 */
#include <gtest/gtest.h>

#include "core/tbook_type.h"
#include "model_fixtures.h"
#include "test_support.h"

using maker::TBookType;
using model_fixtures::Q;
using model_fixtures::WriteFile;
using testing_support::ScratchDir;

namespace {

// Sections 3 and 5 as in the category example, with an empty section between them, a lower-case
// "class_one_name", and names that are not whole numbers (skipped).
const char* const kCategories =
    "[3]\n"
    "Class_one_Name=Novel\n"
    "31=Romance\n"
    "32=Crime\n"
    "[4]\n"
    "[5]\n"
    "class_one_name=Science\n"
    "[x7]\n"
    "Class_one_Name=Not a number\n"
    "71=Skipped\n"
    "[8]\n"
    "81=Pop\n"
    "abc=skipped too\n"
    "CLASS_ONE_NAME=Music\n";

}  // namespace

TEST(BookType, LoadsSectionsInFileOrderAndAnswersIds) {
    ScratchDir dir;
    WriteFile(dir / "BookSort_En.ini", kCategories);
    const TBookType types(Q(dir / "BookSort_En.ini"), 1252);
    EXPECT_TRUE(types.Loaded());

    QStringList first;
    ASSERT_TRUE(types.FillFirstLevel(first));
    // Three of the five sections count: [4] has no name line and [x7] is no number. The name key
    // is found in any letter case and also after the entries, as in [8].
    EXPECT_EQ(first, (QStringList{"Novel", "Science", "Music"}));
    QStringList second{"previous"};
    ASSERT_TRUE(types.FillSecondLevel(second, 0));
    EXPECT_EQ(second, (QStringList{"Romance", "Crime"}));
    // Science has no entries, index 3 is past the end: the list keeps what it showed.
    EXPECT_FALSE(types.FillSecondLevel(second, 1));
    EXPECT_FALSE(types.FillSecondLevel(second, 3));
    EXPECT_FALSE(types.FillSecondLevel(second, -1));
    EXPECT_EQ(second, (QStringList{"Romance", "Crime"}));
    ASSERT_TRUE(types.FillSecondLevel(second, 2));
    EXPECT_EQ(second, QStringList{"Pop"});

    // Two positions give the key of an entry: {0, 1} is the second entry of section 3, so 32.
    // Science has no entries, so {1, 0} gives -1.
    const struct {
        int first, second, expected;
    } ids[] = {{0, 1, 32}, {1, 0, -1}, {2, 0, 81}, {0, 2, -1}, {0, -1, -1}, {-1, 0, -1}, {3, 0, -1}};
    for (const auto& id : ids)
        EXPECT_EQ(types.SecondLevelId(id.first, id.second), id.expected) << id.first << "," << id.second;
    // The answer is the section number, not the position: with [4] left out, position 1 is section
    // 5.
    EXPECT_EQ(types.FirstLevelId(0), 3);
    EXPECT_EQ(types.FirstLevelId(1), 5);
    EXPECT_EQ(types.FirstLevelId(2), 8);
    EXPECT_EQ(types.FirstLevelId(3), -1);
    EXPECT_EQ(types.FirstLevelId(-1), -1);
}

TEST(BookType, MissingFileGivesAnEmptyTable) {
    ScratchDir dir;
    WriteFile(dir / "one.ini", "[1]\nClass_one_Name=One\n");
    TBookType types(Q(dir / "one.ini"), 936);
    ASSERT_TRUE(types.Loaded());
    // Loading again replaces the table.
    EXPECT_FALSE(types.LoadFromFile(Q(dir / "none.ini")));
    EXPECT_FALSE(types.Loaded());
    QStringList list{"kept"};
    EXPECT_FALSE(types.FillFirstLevel(list));
    EXPECT_FALSE(types.FillSecondLevel(list, 0));
    EXPECT_EQ(list, QStringList{"kept"});
    EXPECT_EQ(types.FirstLevelId(0), -1);
    EXPECT_EQ(types.SecondLevelId(0, 0), -1);
}

TEST(BookType, FileAndCodePageFollowTheSystemLanguage) {
    ScratchDir dir;
    // 小說 / 愛情 in Big5, 小说 / 爱情 in GBK.
    WriteFile(dir / "BookSort_Big.ini", "[1]\nClass_one_Name=\xA4\x70\xBB\xA1\n11=\xB7\x52\xB1\xA1\n");
    WriteFile(dir / "BookSort_GB.ini", "[1]\nClass_one_Name=\xD0\xA1\xCB\xB5\n11=\xB0\xAE\xC7\xE9\n");
    WriteFile(dir / "BookSort_En.ini", "[1]\nClass_one_Name=Novel\n11=Love\n");
    const QString appDir = Q(dir.Path()) + '/';
    const struct {
        const char* locale;
        QStringList expected;
    } cases[] = {{"zh_TW.UTF-8", {"小說", "愛情"}},
                 {"zh_CN.UTF-8", {"小说", "爱情"}},
                 {"en_US.UTF-8", {"Novel", "Love"}}};
    for (const auto& c : cases) {
        // The locale must be set before the table is made and lasts for one round of the loop.
        testing_support::ScopedEnv locale("LC_ALL", c.locale);
        const TBookType types = TBookType::ForSystemLanguage(appDir);
        QStringList names, children;
        ASSERT_TRUE(types.FillFirstLevel(names)) << c.locale;
        ASSERT_TRUE(types.FillSecondLevel(children, 0)) << c.locale;
        EXPECT_EQ(names + children, c.expected) << c.locale;
    }
}
