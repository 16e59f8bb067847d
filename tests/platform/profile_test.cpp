/*
 * Exercises the INI reader and writer against real files in a scratch folder. Tests write exact
 * bytes, open a profile on them, and check either the values looked up or the bytes left after a
 * write. Together they pin the lookup rules, the number parsing, the edits that leave other lines
 * untouched, and the choice between UTF-8 and a legacy code page.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/profile.h"
#include "platform/text.h"
#include "test_support.h"

using platform::ProfileFile;
using testing_support::ScratchDir;

namespace {

// Bytes go out unconverted, so line endings, byte order marks and code page text in the tests are
// exactly what the profile finds.
void WriteText(const std::filesystem::path& path, const std::string& bytes) {
    testing_support::WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::string ReadText(const std::filesystem::path& path) {
    const auto bytes = testing_support::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(Profile, FollowsTheWindowsLookupRules) {
    ScratchDir dir;
    WriteText(dir / "a.ini",
              "orphan=before any section\n"
              "; a comment=not a key\n"
              "[Main]\n"
              "  Name = first  \n"
              "Path=\"  spaced  \"\n"
              "[Other]\n"
              "x=1\n"
              "[MAIN]\n"
              "name=second\n"
              "Extra='quoted'\n"
              "[Empty]\n");
    ProfileFile profile(dir / "a.ini");
    EXPECT_TRUE(profile.Exists());
    // [MAIN] merges into [Main], as names ignore case: the section is listed once, at its first
    // position and in its first spelling.
    EXPECT_EQ(profile.Sections(), (std::vector<std::u16string>{u"Main", u"Other", u"Empty"}));
    EXPECT_EQ(profile.Keys(u"main"), (std::vector<std::u16string>{u"Name", u"Path", u"Extra"}));
    EXPECT_TRUE(profile.Keys(u"Empty").empty());
    EXPECT_TRUE(profile.SectionExists(u"empty"));
    EXPECT_EQ(profile.ReadString(u"mAiN", u"NAME"), u"second");  // the last definition wins
    // One pair of surrounding quotes is dropped, and the blanks inside it survive, unlike the bare
    // blanks around "first".
    EXPECT_EQ(profile.ReadString(u"Main", u"Path"), u"  spaced  ");
    EXPECT_EQ(profile.ReadString(u"Main", u"Extra"), u"quoted");
    // A key above the first section header belongs to no section, so the fallback comes back.
    EXPECT_EQ(profile.ReadString(u"Main", u"orphan", u"none"), u"none");
    EXPECT_EQ(profile.ReadString(u"Main", u"; a comment", u"none"), u"none");
    EXPECT_EQ(profile.ReadString(u"Missing", u"x", u"dflt"), u"dflt");
}

TEST(Profile, ReadsNumbersAndFlagsOrFallsBack) {
    struct Case {
        const char* value;
        std::int32_t expected;  // with fallback 77
    };
    // The whole value must parse: "12abc" gives the fallback, not 12. Hex digits fill 32 bits, so
    // $FFFFFFFF reads as -1, while the decimal 99999999999 does not fit and falls back.
    const Case cases[] = {{"12", 12},         {" -5 ", -5},     {"0x1F", 31},   {"$FF", 255},
                          {"$FFFFFFFF", -1},  {"12abc", 77},    {"", 77},       {"abc", 77},
                          {"99999999999", 77}, {"2147483647", 2147483647}};
    ScratchDir dir;
    std::string text = "[n]\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        text += "k" + std::to_string(i) + "=" + cases[i].value + "\n";
    WriteText(dir / "n.ini", text);
    ProfileFile profile(dir / "n.ini");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "k" + std::to_string(i);
        EXPECT_EQ(profile.ReadInteger(u"n", platform::Utf8ToUtf16(key), 77), cases[i].expected)
            << cases[i].value;
    }
    EXPECT_EQ(profile.ReadInteger(u"n", u"missing", 15), 15);
    EXPECT_TRUE(profile.ReadBool(u"n", u"k0", false));   // 12
    EXPECT_FALSE(profile.ReadBool(u"n", u"k7", false));  // "abc" falls back
    EXPECT_TRUE(profile.ReadBool(u"n", u"k7", true));
}

TEST(Profile, WritingKeepsEverythingElseByteForByte) {
    ScratchDir dir;
    const auto path = dir / "c.ini";
    WriteText(path,
              "; settings\r\n"
              "[System]\r\n"
              "DraftSavePath=old\r\n"
              "AutoStart = 0 ; not a comment here\r\n"
              "DraftSavePath=older\r\n"
              "\r\n"
              "[help]\n"  // a line of its own style
              "URL_En=http://x\r\n");
    ProfileFile profile(path);
    // Of the two DraftSavePath lines the last is replaced, the one a read would return, and the
    // key keeps the file's spelling rather than the caller's.
    ASSERT_TRUE(profile.WriteString(u"SYSTEM", u"draftsavepath", u"/home/a/Drafts/"));
    // A new key goes right after the section's last key, ahead of the blank line that separates it
    // from [help].
    ASSERT_TRUE(profile.WriteString(u"System", u"QBKOUTPath", u"/out/"));
    // A missing section is appended at the end of the file, with CRLF endings even though the
    // [help] line ends in a bare LF.
    ASSERT_TRUE(profile.WriteInteger(u"Media", u"Size", -3));
    EXPECT_EQ(ReadText(path),
              "; settings\r\n"
              "[System]\r\n"
              "DraftSavePath=old\r\n"
              "AutoStart = 0 ; not a comment here\r\n"
              "DraftSavePath=/home/a/Drafts/\r\n"
              "QBKOUTPath=/out/\r\n"
              "\r\n"
              "[help]\n"  // a line of its own style
              "URL_En=http://x\r\n"
              "[Media]\r\n"
              "Size=-3\r\n");
    ProfileFile again(path);
    EXPECT_EQ(again.ReadString(u"system", u"DraftSavePath"), u"/home/a/Drafts/");
    EXPECT_EQ(again.ReadInteger(u"media", u"size", 0), -3);
}

TEST(Profile, ValuesReadBackAsWrittenAndBadNamesAreRefused) {
    ScratchDir dir;
    const auto path = dir / "v.ini";
    ProfileFile profile(path);
    EXPECT_FALSE(profile.Exists());
    EXPECT_TRUE(profile.Sections().empty());
    // Reading trims blanks and strips a pair of quotes, so the writer has to protect padded and
    // quoted values for them to come back whole.
    for (const std::u16string value : {u"  padded ", u"\"quoted\"", u"", u"a=b;c"}) {
        ASSERT_TRUE(profile.WriteString(u"s", u"k", value));
        // A new object reads the value back from disk, and the "?" fallback tells a stored empty
        // value from a missing key.
        EXPECT_EQ(ProfileFile(path).ReadString(u"s", u"k", u"?"), value);
    }
    EXPECT_TRUE(profile.Exists());
    // Each refused write below would change the file's structure: a line break starts a new line,
    // "]" ends a section name early, "=" splits the key, and blank names cannot be found again.
    // The bytes must stay as they were.
    const std::string before = ReadText(path);
    EXPECT_FALSE(profile.WriteString(u"s", u"k", u"two\nlines"));
    EXPECT_FALSE(profile.WriteString(u"s", u"k", u"x\r[evil]"));
    EXPECT_FALSE(profile.WriteString(u"a]b", u"k", u"v"));
    EXPECT_FALSE(profile.WriteString(u"s", u"k=j", u"v"));
    EXPECT_FALSE(profile.WriteString(u"", u"k", u"v"));
    EXPECT_FALSE(profile.WriteString(u"s", u" ", u"v"));
    EXPECT_EQ(ReadText(path), before);
    // The parent folder does not exist, so the write reports failure instead of creating it.
    EXPECT_FALSE(ProfileFile(dir / "no" / "such.ini").WriteString(u"s", u"k", u"v"));
}

TEST(Profile, ReadsLegacyCodePagesLineByLineAndWritesThemBack) {
    ScratchDir dir;
    const auto path = dir / "big5.ini";
    // [設定] in Big5: the second byte of 設 is "]", which must not end the section name.
    const std::string big5 = "[\xB3\x5D\xA9\x77]\n" "\xB8\xF4\xAE\x7C=\xA4\xA4\xA4\xE5\n";
    WriteText(path, big5);
    ProfileFile profile(path, 950);
    EXPECT_EQ(profile.Sections(), std::vector<std::u16string>{u"設定"});
    EXPECT_EQ(profile.ReadString(u"設定", u"路徑"), u"中文");
    // The new line is encoded in the file's own page: 中 becomes A4 A4, and the existing Big5 bytes
    // stay the same.
    ASSERT_TRUE(profile.WriteString(u"設定", u"x", u"中"));
    EXPECT_EQ(ReadText(path), big5 + "x=\xA4\xA4\n");

    // A character Big5 cannot hold turns the file into UTF-8; nothing becomes "?".
    ASSERT_TRUE(profile.WriteString(u"設定", u"y", u"가"));
    const std::string utf8 = ReadText(path);
    EXPECT_TRUE(platform::IsValidUtf8(utf8));
    // Page 950 is still named here, yet the converted file must be recognised as UTF-8, including
    // the older entries.
    ProfileFile reread(path, 950);
    EXPECT_EQ(reread.ReadString(u"設定", u"路徑"), u"中文");
    EXPECT_EQ(reread.ReadString(u"設定", u"y"), u"가");

    // A line the code page cannot decode does not hide the lines after it (0x81 is undefined
    // in windows-1252); GBK follows the code page the caller names.
    WriteText(dir / "w.ini", "[a]\nbad=\x81\nname=caf\xE9\n");
    EXPECT_EQ(ProfileFile(dir / "w.ini", 1252).ReadString(u"a", u"name"), u"caf\u00E9");
    WriteText(dir / "g.ini", "[\xD6\xD0]\nk=\xCE\xC4\n");
    EXPECT_EQ(ProfileFile(dir / "g.ini", 936).ReadString(u"中", u"k"), u"文");
}

TEST(Profile, Utf8FileKeepsItsByteOrderMark) {
    ScratchDir dir;
    const auto path = dir / "bom.ini";
    WriteText(path, "\xEF\xBB\xBF[s]\nk=\xE4\xB8\xAD");  // no final line break
    ProfileFile profile(path, 936);
    // The byte order mark overrides the named page 936 and does not hide the section header
    // directly behind it.
    EXPECT_EQ(profile.ReadString(u"s", u"k"), u"中");
    ASSERT_TRUE(profile.WriteString(u"s", u"j", u"文"));
    // The last line had no line break, so one is added before the new key; otherwise j would run
    // on into the value of k.
    EXPECT_EQ(ReadText(path), "\xEF\xBB\xBF[s]\nk=\xE4\xB8\xAD\nj=\xE6\x96\x87\n");
}
