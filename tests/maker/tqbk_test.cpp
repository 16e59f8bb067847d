/*
 * Exercises a book project through its life: construction over a work folder, the picture list
 * with its rotations, the music path, the XML description and the packed draft. The tests change
 * files on disk between calls, because the project looks at them again when it rotates, saves or
 * names them. Descriptions are parsed back with libxml2 rather than compared as text, except where
 * the written bytes themselves matter. The system language decides the encoding of a description,
 * so tests that depend on it set the locale first.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/tqbk.h"
#include "model_fixtures.h"
#include "test_support.h"

namespace fs = std::filesystem;
using maker::TQBK;
using model_fixtures::Q;
using model_fixtures::ReadFile;
using model_fixtures::ReadZip;
using model_fixtures::WriteFile;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;

namespace {

// A project in a scratch folder with picture files a.jpg, b.png and c.gif beside its work folder.
class ProjectTest : public ::testing::Test {
protected:
    ProjectTest() {
        // The content is just the file's name, not an image. That is enough here, since adding and
        // rotating succeed on these files without valid picture data.
        for (const char* name : {"a.jpg", "b.png", "c.gif"}) WriteFile(dir / "pics" / name, name);
    }
    QString Pic(const char* name) const { return Q(dir / "pics" / name); }
    QString WorkDir() const { return Q(dir / "Tmp1") + '/'; }

    ScratchDir dir;
};

// Lets a unique_ptr own the parsed document, so it is freed even when a failed ASSERT leaves the
// test early.
struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// The attributes of an element in document order.
std::vector<std::pair<std::string, std::string>> Attributes(xmlNode* node) {
    std::vector<std::pair<std::string, std::string>> result;
    for (xmlAttr* attr = node->properties; attr != nullptr; attr = attr->next) {
        // The library hands out an allocated copy that has to be released with xmlFree, after it
        // was copied into the result. It can be null for an attribute without content, which is
        // taken as an empty string.
        xmlChar* value = xmlNodeListGetString(node->doc, attr->children, 1);
        result.emplace_back(reinterpret_cast<const char*>(attr->name),
                            value ? reinterpret_cast<const char*>(value) : "");
        xmlFree(value);
    }
    return result;
}

// Text nodes, such as the line breaks between elements, are passed over so that the size of the
// result is the number of child elements.
std::vector<xmlNode*> Children(xmlNode* node) {
    std::vector<xmlNode*> result;
    for (xmlNode* child = node->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE) result.push_back(child);
    return result;
}

}  // namespace

TEST_F(ProjectTest, ConstructionEmptiesTheWorkFolder) {
    WriteFile(dir / "Tmp1" / "old.jpg", "left by an earlier project");
    WriteFile(dir / "Tmp1" / "sub" / "x.XML", "x");
    const TQBK project(TQBK::kTextBook, WorkDir());
    EXPECT_TRUE(fs::is_directory(dir / "Tmp1"));
    // An empty folder here means that the subfolder went together with its file, not just the
    // files at the top.
    EXPECT_TRUE(fs::is_empty(dir / "Tmp1"));
    EXPECT_EQ(project.Kind(), TQBK::kTextBook);
    EXPECT_EQ(project.Step(), 0);
    EXPECT_EQ(project.WorkDir(), WorkDir());
    EXPECT_TRUE(project.Pictures().empty());
    // A work folder that does not exist yet is made.
    const TQBK fresh(TQBK::kMagazine, Q(dir / "new" / "Tmp1") + '/');
    EXPECT_TRUE(fs::is_directory(dir / "new" / "Tmp1"));
}

TEST_F(ProjectTest, PictureListOperations) {
    TQBK project(TQBK::kPictureBook, WorkDir());
    // A refused picture takes no place in the list: the next one added still gets index 0.
    EXPECT_EQ(project.AddPicture(Pic("missing.jpg")), -1);
    EXPECT_EQ(project.AddPicture(Pic("a.jpg")), 0);
    EXPECT_FALSE(project.MovePictureUp(0));    // a single entry moves nowhere
    EXPECT_FALSE(project.MovePictureDown(0));
    EXPECT_EQ(project.AddPicture(Pic("b.png")), 1);
    EXPECT_EQ(project.AddPicture(Pic("c.gif")), 2);

    // Refused moves change nothing.
    for (int index : {0, 3, -1}) EXPECT_FALSE(project.MovePictureUp(index)) << index;
    // In a list of three, index 2 is the last entry and has nothing below it, while 3 and -1 lie
    // outside the list.
    for (int index : {2, 3, -1}) EXPECT_FALSE(project.MovePictureDown(index)) << index;
    ASSERT_TRUE(project.MovePictureUp(2));     // a c b
    ASSERT_TRUE(project.MovePictureDown(0));   // c a b
    std::vector<QString> order;
    for (const auto& picture : project.Pictures()) order.push_back(picture.PicName);
    EXPECT_EQ(order, (std::vector<QString>{Pic("c.gif"), Pic("a.jpg"), Pic("b.png")}));

    EXPECT_FALSE(project.GetPictureInfo(3).has_value());
    EXPECT_EQ(project.GetPictureInfo(1)->PicName, Pic("a.jpg"));
    EXPECT_FALSE(project.DeletePicture(3));
    EXPECT_FALSE(project.DeletePicture(-1));
    EXPECT_TRUE(project.DeletePicture(0));
    EXPECT_EQ(project.Pictures().size(), 2u);
    // Deleting closes the gap: a.jpg moves from index 1 to 0.
    EXPECT_EQ(project.Pictures()[0].PicName, Pic("a.jpg"));
}

TEST_F(ProjectTest, RotationAddsUpWithinAFullTurn) {
    TQBK project(TQBK::kPictureBook, WorkDir());
    project.AddPicture(Pic("a.jpg"));
    // The turns are summed and brought into 0 to 359. For {-450}, adding two full turns gives 270;
    // for {359, 359, 2} the angle goes 359, 358, 0.
    const struct {
        std::vector<int> turns;
        int expected;
    } cases[] = {{{-90}, 270},       {{-90, -90}, 180}, {{300, 90}, 30},
                 {{-450}, 270},      {{720}, 0},        {{359, 359, 2}, 0}};
    for (const auto& c : cases) {
        // Deleting and adding the picture again starts every case from angle 0. On the first round
        // it removes the picture added above the table.
        project.DeletePicture(0);
        project.AddPicture(Pic("a.jpg"));
        int angle = 0;
        for (int turn : c.turns) angle = project.RotatePicture(0, turn);
        EXPECT_EQ(angle, c.expected) << c.turns.front();
        EXPECT_EQ(project.GetPictureInfo(0)->Rotate, c.expected);
    }
    // Not a picture by its extension, out of range, or the file gone: -1 (a PNG is a picture).
    project.AddPicture(Pic("b.png"));
    EXPECT_EQ(project.RotatePicture(1, 90), 90);
    // Takes b.png out so that the next file added lands on index 1.
    project.DeletePicture(1);
    WriteFile(dir / "pics" / "d.txt", "d");
    project.AddPicture(Pic("d.txt"));
    EXPECT_EQ(project.RotatePicture(1, 90), -1);
    EXPECT_EQ(project.RotatePicture(2, 90), -1);
    // The file is looked for at the time of the turn, so a picture that was rotated before can
    // still be refused later.
    fs::remove(dir / "pics" / "a.jpg");
    EXPECT_EQ(project.RotatePicture(0, 90), -1);
}

TEST_F(ProjectTest, GetMusicOnlyNamesAnExistingFile) {
    TQBK project(TQBK::kTextBook, WorkDir());
    EXPECT_EQ(project.GetMusic(), "");
    project.SetMusic(Pic("a.jpg"));
    EXPECT_EQ(project.GetMusic(), Pic("a.jpg"));
    // An empty answer stands both for no music set and for a path without a file behind it.
    project.SetMusic(Pic("gone.mp3"));
    EXPECT_EQ(project.GetMusic(), "");
}

TEST_F(ProjectTest, SaveDescriptionResultCodes) {
    // Fixes the language so that the description does not depend on the machine running the test.
    ScopedEnv locale("LC_ALL", "en_US.UTF-8");
    TQBK project(TQBK::kPictureBook, WorkDir());
    const QString path = Q(dir / "out" / "d.XML");
    EXPECT_EQ(project.SaveDescription(path, false), TQBK::kNoPictures);

    project.AddPicture(Pic("a.jpg"));
    project.AddPicture(Pic("b.png"));
    // Two turns of -90 leave 180, the value expected in the Rotate attribute below.
    project.RotatePicture(0, -90);
    project.RotatePicture(0, -90);
    fs::remove(dir / "pics" / "b.png");
    // The ampersand and angle brackets must be escaped in XML. The parsed attribute has to give
    // the name back unchanged.
    project.SetBookName("Book & <Name>");
    project.SetSortOne(-1);
    project.SetSortTwo(-1);
    ASSERT_EQ(project.SaveDescription(path, false), TQBK::kWritten);  // folder "out" is made
    // The second argument asks to refuse when the target exists; with false an existing
    // description is replaced.
    EXPECT_EQ(project.SaveDescription(path, true), TQBK::kRefusedExisting);

    std::unique_ptr<xmlDoc, XmlDocFree> doc(xmlReadFile((dir / "out" / "d.XML").c_str(), nullptr, 0));
    ASSERT_TRUE(doc);
    xmlNode* head = xmlDocGetRootElement(doc.get());
    EXPECT_STREQ(reinterpret_cast<const char*>(head->name), "HEAD");
    // The vectors are compared in order, so this fixes the sequence of the ten attributes as well
    // as their values. Empty ones are written too.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"style", "0"},       {"background", ""},        {"cover", ""},
        {"backcover", ""},    {"bkrMusic", ""},          {"bookname", "Book & <Name>"},
        {"authorname", ""},   {"booksortone", "-1"},     {"booksorttwo", "-1"},
        {"bookmemo", ""}};
    EXPECT_EQ(Attributes(head), expected);
    // The picture whose file went is left out.
    const auto pictures = Children(head);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(pictures[0]->name), "Picture");
    EXPECT_EQ(Attributes(pictures[0]),
              (std::vector<std::pair<std::string, std::string>>{
                  {"PicName", Pic("a.jpg").toStdString()}, {"Rotate", "180"}}));

    // No listed picture left: code 2 and nothing written.
    fs::remove(dir / "pics" / "a.jpg");
    // Unlike kNoPictures, which is the answer for an empty list, this code means that entries are
    // listed but none of their files exists.
    EXPECT_EQ(project.SaveDescription(Q(dir / "out" / "e.XML"), false), TQBK::kNoPictureLeft);
    EXPECT_FALSE(fs::exists(dir / "out" / "e.XML"));
    // A folder that cannot be made: code 7.
    project.AddPicture(Pic("c.gif"));
    // c.gif is a regular file, so no folder of that name can be made. It also keeps one listed
    // picture present, which lets the save get as far as writing.
    EXPECT_EQ(project.SaveDescription(Q(dir / "pics" / "c.gif" / "f.XML"), false), TQBK::kWriteFailed);
}

// A description that cannot be written whole (the file size limit stops it half way) is
// reported as not written and leaves the earlier one byte for byte, with nothing beside it.
TEST_F(ProjectTest, ADescriptionWriteFailingHalfWayKeepsTheOldFile) {
    TQBK project(TQBK::kPictureBook, WorkDir());
    project.AddPicture(Pic("a.jpg"));
    project.SetMemo(QString(4000, u'm'));
    const fs::path path = dir / "out" / "d.XML";
    WriteFile(path, "the earlier description");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, and the project can report it.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without special rights. The memo
    // of 4000 characters cannot fit into 1024 bytes.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit is back, because the limit holds for the
    // whole process, including files the test program itself may write.
    const int result = project.SaveDescription(Q(path), false);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(result, TQBK::kWriteFailed);
    EXPECT_EQ(ReadFile(path), "the earlier description");
    int files = 0;
    // Adds 1 for a regular file and 0 for anything else.
    for (const auto& entry : fs::directory_iterator(dir / "out")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "a partial description was left beside the old one";
    // Without the limit it is written whole.
    ASSERT_EQ(project.SaveDescription(Q(path), false), TQBK::kWritten);
    EXPECT_NE(ReadFile(path).find(std::string(4000, 'm')), std::string::npos);
}

struct EncodingCase {
    const char* locale;
    const char* encoding;
    std::string chineseBytes;  // 中文 in that encoding
};

// GoogleTest finds this by its name and parameter type and uses it to show a case, instead of
// dumping the raw bytes of the struct.
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.locale << " / " << c.encoding; }

// Combines the project folder with the parameter, so the body can use both Pic() and GetParam().
class DescriptionEncoding : public ProjectTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(DescriptionEncoding, FollowsTheSystemLanguageAndLosesNoCharacter) {
    const EncodingCase& c = GetParam();
    ScopedEnv locale("LC_ALL", c.locale);
    TQBK project(TQBK::kPictureBook, WorkDir());
    project.AddPicture(Pic("a.jpg"));
    project.SetBookName(QString::fromUtf8("中文"));
    project.SetAuthorName(QString::fromUtf8("中文作者"));
    // 體 is not in GB2312, 简 not in Big5, 가 in neither, 😀 outside the BMP.
    const QString memo = QString::fromUtf8("體简가😀");
    project.SetMemo(memo);
    const fs::path path = dir / "desc.XML";
    ASSERT_EQ(project.SaveDescription(Q(path), false), TQBK::kWritten);

    const std::string bytes = ReadFile(path);
    // rfind with start 0 can match nowhere but at the very beginning, so the declaration has to be
    // the first thing in the file.
    EXPECT_EQ(bytes.rfind(std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>", 0), 0u)
        << bytes.substr(0, 60);
    EXPECT_NE(bytes.find("bookname=\"" + c.chineseBytes + "\""), std::string::npos);
    // Starting at 40 skips the question marks of the declaration itself: its closing one stands at
    // index 35 for big5 and at 37 for gb2312.
    EXPECT_EQ(bytes.find('?', 40), std::string::npos) << "a character was replaced";
    if (std::string(c.encoding) != "UTF-8") {
        // The memo has characters that neither Chinese encoding can hold, and these must appear as
        // numeric character references. UTF-8 holds them directly, so it is left out of this
        // check.
        EXPECT_NE(bytes.find("&#"), std::string::npos);
    }

    std::unique_ptr<xmlDoc, XmlDocFree> doc(xmlReadFile(path.c_str(), nullptr, 0));
    ASSERT_TRUE(doc);
    const auto attributes = Attributes(xmlDocGetRootElement(doc.get()));
    // The indexes follow the attribute order of the description: 5 is bookname, 6 authorname and 9
    // bookmemo. A changed order would have to be followed here.
    EXPECT_EQ(attributes[5].second, "中文");
    EXPECT_EQ(attributes[6].second, "中文作者");
    EXPECT_EQ(attributes[9].second, memo.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DescriptionEncoding,
    ::testing::Values(EncodingCase{"zh_TW.UTF-8", "big5", "\xA4\xA4\xA4\xE5"},
                      EncodingCase{"zh_CN.UTF-8", "gb2312", "\xD6\xD0\xCE\xC4"},
                      EncodingCase{"en_US.UTF-8", "UTF-8", "\xE4\xB8\xAD\xE6\x96\x87"}),
    [](const auto& info) { return std::string(info.param.encoding == std::string("UTF-8") ? "utf8" : info.param.encoding); });

TEST_F(ProjectTest, PackDraftZipsTheWorkFolderWithItsDescription) {
    ScopedEnv locale("LC_ALL", "en_US.UTF-8");
    TQBK project(TQBK::kPictureBook, WorkDir());
    // Written after the project is constructed, because construction empties the work folder.
    WriteFile(dir / "Tmp1" / "page1.jpg", "page");
    WriteFile(dir / "Tmp1" / "sub" / "skipped.txt", "not packed: no recursion");
    // The name has two dots so that the test shows which part is cut: just the last suffix goes,
    // and the description inside is named "My Book.v1.XML".
    const fs::path draft = dir / "drafts" / "My Book.v1.ebb";

    // Without pictures there is no description, but the draft is still written.
    ASSERT_TRUE(project.PackDraft(Q(draft)));
    auto entries = ReadZip(draft);
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->count("page1.jpg"), 1u);

    project.AddPicture(Pic("a.jpg"));
    // Packs to the same path again, which replaces the earlier draft.
    ASSERT_TRUE(project.PackDraft(Q(draft)));
    entries = ReadZip(draft);
    ASSERT_TRUE(entries.has_value());
    // The two entries are page1.jpg and the description. The listed picture a.jpg lies outside the
    // work folder and is not packed.
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ(entries->at("page1.jpg").content, "page");
    ASSERT_EQ(entries->count("My Book.v1.XML"), 1u);
    EXPECT_NE(entries->at("My Book.v1.XML").content.find("<HEAD"), std::string::npos);
}
