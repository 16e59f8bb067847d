/*
 * Checks the file helpers of the maker against real files in a scratch folder made anew for most
 * tests. Each test writes a small tree, calls one or two helpers and compares the result code,
 * then looks at the disk for what was written, kept or removed. The numeric codes are part of what
 * is tested, so a change of a code in the helpers has to be made here too.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

#include <filesystem>
#include <iterator>

#include "media/file_utils.h"
#include "model_fixtures.h"
#include "test_support.h"

namespace fs = std::filesystem;
using model_fixtures::Q;
using model_fixtures::ReadZip;
using model_fixtures::WriteFile;
using testing_support::ScratchDir;

TEST(FileUtils, NewGuidTextIsUpperCaseRegistryFormAndNew) {
    const QString first = maker::NewGuidText();
    EXPECT_TRUE(QRegularExpression(
                    "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")
                    .match(first)
                    .hasMatch())
        << first.toStdString();
    EXPECT_NE(first, maker::NewGuidText());
}

TEST(FileUtils, IsPictureFileGoesByTheExtensionAlone) {
    // The cases cover mixed letter case, a dot in a folder name and a second extension:
    // "/a.jpg/photo" has no extension of its own, and "photo.jpg.txt" counts as txt.
    const std::pair<const char*, bool> cases[] = {
        {"/a/photo.JPEG", true}, {"/a/x.jpg", true},       {"b.Bmp", true},
        {"c.gif", true},         {"/a/photo.png", true},  {"/a/photo", false},
        {"/a.jpg/photo", false}, {"/a/photo.jpg.txt", false}};
    for (const auto& [path, expected] : cases) EXPECT_EQ(maker::IsPictureFile(path), expected) << path;
}

TEST(FileUtils, ListFilesTakesFilesOnlyInNameOrder) {
    ScratchDir dir;
    WriteFile(dir / "b.TXT", "b");
    WriteFile(dir / "a.txt", "a");
    WriteFile(dir / "README", "r");
    WriteFile(dir / ".hidden", "h");
    // The folder's name matches "*.txt", so it shows that folders are left out, and inner.txt
    // shows that the search does not go down into them.
    WriteFile(dir / "sub.txt" / "inner.txt", "folder named like a file");
    // A link to nothing also matches the mask and has to be left out.
    fs::create_symlink(dir / "missing", dir / "broken.txt");
    const QString folder = Q(dir.Path()) + '/';

    // The old entry proves that the list is replaced and not appended to.
    QStringList list{"left over"};
    // The result is a status and not a count: 1 for four files found here, 0 for no match, -1 for
    // a folder that does not exist.
    EXPECT_EQ(maker::ListFiles(list, folder, "*.*"), 1);
    // The order ignores letter case; by byte values README would come before a.txt.
    EXPECT_EQ(list, (QStringList{folder + ".hidden", folder + "a.txt", folder + "b.TXT",
                                 folder + "README"}));
    // Letter case is ignored; a folder given without '/' gives the same paths.
    EXPECT_EQ(maker::ListFiles(list, Q(dir.Path()), "*.txt"), 1);
    EXPECT_EQ(list, (QStringList{folder + "a.txt", folder + "b.TXT"}));
    EXPECT_EQ(maker::ListFiles(list, folder, "*.jpg"), 0);
    EXPECT_TRUE(list.isEmpty());
    list = QStringList{"left over"};
    // The list is filled again first, so that the failing call is seen to empty it too.
    EXPECT_EQ(maker::ListFiles(list, folder + "nowhere/", "*.*"), -1);
    EXPECT_TRUE(list.isEmpty());
}

TEST(FileUtils, ZipFilesResultCodes) {
    ScratchDir dir;
    WriteFile(dir / "in" / "a.txt", "alpha alpha alpha alpha");
    const QString archive = Q(dir / "out" / "deep" / "x.zip");
    EXPECT_EQ(maker::ZipFiles({}, archive), 0);
    // Nothing exists: code 2, no archive, but its folder is there.
    EXPECT_EQ(maker::ZipFiles({Q(dir / "in" / "missing.txt"), Q(dir / "in")}, archive), 2);
    // The second name given was an existing folder, which does not count as a file to pack.
    EXPECT_TRUE(fs::is_directory(dir / "out" / "deep"));
    EXPECT_FALSE(fs::exists(dir / "out" / "deep" / "x.zip"));
}

TEST(FileUtils, ZipFilesWritesDeflatedEntriesAndReplacesAnOldArchive) {
    ScratchDir dir;
    WriteFile(dir / "in" / "a.txt", std::string(1000, 'a'));
    WriteFile(dir / "in" / "b 中.txt", "bee");
    WriteFile(dir / "old.txt", "old");
    const fs::path archive = dir / "drafts" / "d.ebb";
    // This first archive holds old.txt; the next call must leave no trace of it.
    ASSERT_EQ(maker::ZipFiles({Q(dir / "old.txt")}, Q(archive)), 1);

    // Missing entries are skipped, a file listed twice goes in once, the archive never packs
    // itself, and the old archive's entries are gone.
    ASSERT_EQ(maker::ZipFiles({Q(dir / "in" / "a.txt"), Q(dir / "in" / "gone.txt"),
                               Q(dir / "in" / "b 中.txt"), Q(dir / "in" / "a.txt"), Q(archive)},
                              Q(archive)),
              1);
    const auto entries = ReadZip(archive);
    ASSERT_TRUE(entries.has_value());
    // Five names go in and two entries come out: the missing file, the repeated a.txt and the
    // archive itself drop away.
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ(entries->at("a.txt").content, std::string(1000, 'a'));
    EXPECT_EQ(entries->at("a.txt").method, ZIP_CM_DEFLATE);
    EXPECT_EQ(entries->at("b 中.txt").content, "bee");

    // Files from two folders keep their folders relative to the one they share.
    WriteFile(dir / "in" / "sub" / "c.txt", "c");
    // The folder shared by both files is "in", so the entries are named "a.txt" and "sub/c.txt".
    ASSERT_EQ(maker::ZipFiles({Q(dir / "in" / "a.txt"), Q(dir / "in" / "sub" / "c.txt")}, Q(archive)), 1);
    const auto nested = ReadZip(archive);
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(nested->count("a.txt"), 1u);
    EXPECT_EQ(nested->count("sub/c.txt"), 1u);
}

TEST(FileUtils, ZipFilesLeavesTheOldArchiveWhenWritingFails) {
    ScratchDir dir;
    WriteFile(dir / "d.ebb", "old archive");
    // A regular file whose reading fails (EIO at offset 0), so the archive cannot be completed.
    EXPECT_EQ(maker::ZipFiles({"/proc/self/mem"}, Q(dir / "d.ebb")), 3);
    EXPECT_EQ(model_fixtures::ReadFile(dir / "d.ebb"), "old archive");
    // One directory entry means that the failed attempt left no partial file beside the old
    // archive.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(FileUtils, ShellDeleteNeverFollowsALinkOutOfTheTree) {
    ScratchDir dir;
    WriteFile(dir / "outside" / "keep.txt", "keep");
    WriteFile(dir / "tree" / "sub" / "f.txt", "f");
    fs::create_directory_symlink(dir / "outside", dir / "tree" / "sub" / "link");
    fs::create_directory_symlink(dir / "outside", dir / "toplink");

    // A link named with a trailing '/' goes as a link.
    EXPECT_TRUE(maker::ShellDelete(Q(dir / "toplink") + '/'));
    // symlink_status looks at the link itself, where a plain exists would follow it to its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "toplink")));
    EXPECT_TRUE(maker::ShellDelete(Q(dir / "tree")));
    EXPECT_FALSE(fs::exists(dir / "tree"));
    EXPECT_TRUE(fs::exists(dir / "outside" / "keep.txt"));

    // Refused are an empty name, the root in two spellings, and the tree that was already deleted
    // above.
    for (const QString& refused : {QString(), QString("/"), QString("//"), Q(dir / "tree")})
        EXPECT_FALSE(maker::ShellDelete(refused)) << refused.toStdString();
}

TEST(FileUtils, DeleteFolderOfTakesTheFolderPart) {
    ScratchDir dir;
    WriteFile(dir / "a" / "x.txt", "x");
    WriteFile(dir / "b" / "y.txt", "y");
    EXPECT_TRUE(maker::DeleteFolderOf(Q(dir / "a" / "x.txt")));
    EXPECT_FALSE(fs::exists(dir / "a"));
    // With a trailing '/' the folder part is the named folder itself, so b goes and not its
    // parent.
    EXPECT_TRUE(maker::DeleteFolderOf(Q(dir / "b") + '/'));
    EXPECT_FALSE(fs::exists(dir / "b"));
    // A bare name has no folder part, and for a file in the root the folder part would be the
    // root; both are refused.
    EXPECT_FALSE(maker::DeleteFolderOf("plain-name"));
    EXPECT_FALSE(maker::DeleteFolderOf("/file-in-root"));
    EXPECT_TRUE(fs::exists(dir.Path()));
}

TEST(FileUtils, FileSizeOf) {
    ScratchDir dir;
    WriteFile(dir / "f.bin", std::string(1234, 'x'));
    EXPECT_EQ(maker::FileSizeOf(Q(dir / "f.bin")), 1234);
    EXPECT_EQ(maker::FileSizeOf(Q(dir / "none.bin")), 0);
    // A folder gives -1, which keeps it apart from a missing file's 0.
    EXPECT_EQ(maker::FileSizeOf(Q(dir.Path())), -1);
}

TEST(FileUtils, MakeJpegThumbnailResultCodes) {
    ScratchDir dir;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(Q(dir / "p.png")));
    WriteFile(dir / "junk.jpg", "not a picture");
    const QString target = Q(dir / "t.jpg");

    struct Case {
        QString source;
        QString target;
        int width, height, expected;
    };
    // Code 2 stands for a missing source, 3 for a width or height of 0, and 7 for a source that
    // does not decode or a target that cannot be written.
    const Case cases[] = {
        {Q(dir / "missing.png"), target, 10, 10, 2},
        {Q(dir / "junk.jpg"), target, 10, 0, 3},  // size refused before the source is read
        {Q(dir / "junk.jpg"), target, 0, 10, 3},
        {Q(dir / "junk.jpg"), target, 10, 10, 7},
        {Q(dir / "p.png"), Q(dir / "no" / "t.jpg"), 10, 10, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maker::MakeJpegThumbnail(c.source, c.target, c.width, c.height), c.expected)
            << c.source.toStdString() << " " << c.width << "x" << c.height;
    // None of the failing calls may leave a file at the target.
    EXPECT_FALSE(fs::exists(dir / "t.jpg"));

    ASSERT_EQ(maker::MakeJpegThumbnail(Q(dir / "p.png"), target, 30, 60), 1);
    QImageReader reader(target);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage thumbnail = reader.read();
    EXPECT_EQ(thumbnail.size(), QSize(30, 60));  // stretched, aspect not kept
    // JPEG is lossy, so the red is compared with a lower bound and not exactly.
    EXPECT_GT(qRed(thumbnail.pixel(15, 30)), 200);
}

TEST(FileUtils, TempFolderAndFontNames) {
    {
        testing_support::ScopedEnv tmp("TMPDIR", "/var/tmp/x");
        // The variable has no '/' at its end and the result does, so callers can append a file
        // name directly.
        EXPECT_EQ(maker::TempFolder(), "/var/tmp/x/");
    }
    // Unlike ListFiles, this helper appends, and the caller's own entries stay in front.
    QStringList fonts{"kept"};
    maker::InstalledFontNames(fonts);
    EXPECT_EQ(fonts.front(), "kept");
    EXPECT_TRUE(fonts.contains("DejaVu Sans")) << fonts.join(", ").toStdString();
    // A family of several foundries is offered once, without a foundry in brackets.
    for (const QString& family : fonts) {
        EXPECT_FALSE(family.endsWith(u']')) << family.toStdString();
        EXPECT_EQ(fonts.count(family), 1) << family.toStdString();
    }
}
