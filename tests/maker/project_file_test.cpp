// The project file (".qbkp"): written whole or not at all, read back complete from any folder,
// and refused (never followed outside its folder) when damaged, cut short or newer.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

#include <QFile>
#include <QImage>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "model_fixtures.h"
#include "platform/qstring_path.h"
#include "project/book_opening.h"
#include "platform/escaped_text.h"
#include "project/project_file.h"
#include "test_support.h"

using namespace maker;
using model_fixtures::Q;
using model_fixtures::ReadFile;
using model_fixtures::WriteFile;
using testing_support::ScratchDir;

namespace fs = std::filesystem;

namespace {

QString Picture(const fs::path& path, QColor color) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    image.save(Q(path));
    return Q(path);
}

// An editor document as the page editor writes it: its files in one table.
std::string EditorDocument(const std::string& picture, const std::string& text) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qbkdocument version=\"1\" booktype=\"2\">\n"
           "<files>\n<file id=\"1\" path=\"" + picture + "\"/>\n<file id=\"2\" path=\"" + text +
           "\"/>\n</files>\n<settings author=\"A\"/>\n<textfiles><textfile file=\"2\"/></textfiles>\n"
           "<pages><page kind=\"2\" front=\"1\"><picture file=\"1\" width=\"10\" height=\"10\"/>"
           "</page></pages>\n</qbkdocument>\n";
}

class ProjectFile : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "src" / "deep");
        d.Kind = TQBK::kMagazine;
        d.Step = 3;
        d.NameField = QStringLiteral("Rivers \"&\" <seas> \\ \u6cb3");
        d.AuthorField = QStringLiteral("Lin");
        d.SortOneIndex = 2;
        d.SortTwoIndex = 1;
        d.BookName = QStringLiteral("Made\nonce");
        d.SortOne = 7;
        d.SortTwo = -1;
        d.Background = Picture(dir / "src" / "back.png", Qt::blue);
        d.Cover = Picture(dir / "src" / "QBKCover.jpg", Qt::green);
        WriteFile(dir / "src" / "theme.mp3", std::string(500, 'm'));
        d.Music = Q(dir / "src" / "theme.mp3");
        d.Pictures = {{Picture(dir / "src" / "a.png", Qt::red), 90},
                      // The same name in another folder stays a file of its own.
                      {Picture(dir / "src" / "deep" / "a.png", Qt::yellow), 270}};
        d.PictureBook = {d.Pictures[1].PicName, d.Pictures[0].PicName};
        d.TextFont.FontName = QStringLiteral("DejaVu Serif");
        d.TextFont.FontSize = 14;
        d.TextFont.LineSpace = 9;
        d.TextFont.CharSpace = 2;
        d.TextFont.Horizontal = 0;
        d.TextFont.FontColor = 0x00112233;
        d.MagFont = {QStringLiteral("Sans"), 18, 0x00445566, 3, 2, 0x00ABCDEF, 0x00010203};
        WriteFile(dir / "src" / "BookText.txt", "once upon a time");
        d.BookText = Q(dir / "src" / "BookText.txt");
        // The session's scratch files: a recording not yet used, two captures, a loose file.
        WriteFile(dir / "src" / "{REC}.wav", "RIFF recorded");
        d.ScratchFiles = {{Q(dir / "src" / "{REC}.wav"), TScratchFile::kRecording},
                          {Picture(dir / "src" / "cap2.bmp", Qt::gray), TScratchFile::kCapture},
                          {Picture(dir / "src" / "cap1.bmp", Qt::cyan), TScratchFile::kCapture},
                          {Q(dir / "src" / "theme.mp3"), TScratchFile::kOther}};
        WriteFile(dir / "src" / "document.xml",
                  EditorDocument(Q(dir / "src" / "a.png").toStdString(), d.BookText.toStdString()));
    }

    QString Write(const fs::path& target) {
        const TProjectWriteResult written =
            WriteProjectFile(Q(target), d, Q(dir / "src" / "document.xml"));
        EXPECT_TRUE(written.Written) << written.Error.toStdString();
        return Q(target);
    }

    ScratchDir dir;
    TProjectDescription d;
};

// A project moved to another folder, its own files gone, opens with every file.
TEST_F(ProjectFile, AMovedProjectOpensCompleteWithItsFiles) {
    Write(dir / "book.qbkp");
    fs::create_directories(dir / "elsewhere");
    fs::rename(dir / "book.qbkp", dir / "elsewhere" / "book.qbkp");
    fs::rename(dir / "src", dir / "gone");
    const QString out = Q(dir / "out");
    const TProjectReadResult read = ReadProjectFile(Q(dir / "elsewhere" / "book.qbkp"), out);
    ASSERT_TRUE(read.Read) << read.Error.toStdString();
    const TProjectDescription& r = read.Description;
    EXPECT_EQ(r.Kind, d.Kind);
    EXPECT_EQ(r.Step, 3);
    EXPECT_EQ(r.NameField, d.NameField);
    EXPECT_EQ(r.AuthorField, d.AuthorField);
    EXPECT_EQ(r.SortOneIndex, 2);
    EXPECT_EQ(r.SortTwoIndex, 1);
    EXPECT_EQ(r.BookName, d.BookName);
    EXPECT_EQ(r.SortTwo, -1);
    EXPECT_EQ(r.TextFont.FontName, d.TextFont.FontName);
    EXPECT_EQ(r.TextFont.Horizontal, 0);
    EXPECT_EQ(r.TextFont.FontColor, 0x00112233u);
    EXPECT_EQ(r.MagFont.BkColor, 0x00ABCDEFu);
    EXPECT_EQ(r.MagFont.FontAlign, 2);
    EXPECT_TRUE(r.SavedAt.isValid());
    // Every file is a copy inside the folder it was taken out into, with the same bytes.
    const auto same = [&](const QString& copy, const fs::path& original) {
        EXPECT_TRUE(copy.startsWith(out)) << copy.toStdString();
        EXPECT_EQ(ReadFile(copy.toStdString()), ReadFile(dir / "gone" / original));
    };
    same(r.Background, "back.png");
    same(r.Music, "theme.mp3");
    same(r.Cover, "QBKCover.jpg");
    same(r.BookText, "BookText.txt");
    ASSERT_EQ(r.Pictures.size(), 2u);
    same(r.Pictures[0].PicName, "a.png");
    same(r.Pictures[1].PicName, fs::path("deep") / "a.png");
    EXPECT_EQ(r.Pictures[0].Rotate, 90);
    EXPECT_EQ(r.Pictures[1].Rotate, 270);
    EXPECT_NE(r.Pictures[0].PicName, r.Pictures[1].PicName);
    EXPECT_EQ(r.PictureBook, (QStringList{r.Pictures[1].PicName, r.Pictures[0].PicName}));
    // The scratch files in their order with their roles; one the project also names is one copy.
    ASSERT_EQ(r.ScratchFiles.size(), 4u);
    same(r.ScratchFiles[0].Path, "{REC}.wav");
    EXPECT_EQ(r.ScratchFiles[0].Kind, TScratchFile::kRecording);
    same(r.ScratchFiles[1].Path, "cap2.bmp");
    same(r.ScratchFiles[2].Path, "cap1.bmp");
    EXPECT_EQ(r.ScratchFiles[2].Kind, TScratchFile::kCapture);
    EXPECT_EQ(r.ScratchFiles[3].Path, r.Music);
    EXPECT_EQ(r.ScratchFiles[3].Kind, TScratchFile::kOther);
    // The editor's document names the copies, relative to its own folder.
    ASSERT_FALSE(read.EditorDocument.isEmpty());
    const std::string document = ReadFile(read.EditorDocument.toStdString());
    EXPECT_EQ(document.find(dir.Path().string()), std::string::npos) << document;
    EXPECT_NE(document.find("path=\"files/"), std::string::npos) << document;
    // The recent list reads name, kind and cover without taking the file apart.
    const TProjectSummary summary = ReadProjectSummary(Q(dir / "elsewhere" / "book.qbkp"));
    ASSERT_TRUE(summary.Read);
    EXPECT_EQ(summary.Description.NameField, d.NameField);
    EXPECT_FALSE(QImage::fromData(summary.CoverJpeg).isNull());
}

TEST_F(ProjectFile, FilesThatAreGoneAreLeftOutAndNamed) {
    d.Pictures.push_back({Q(dir / "src" / "vanished.png"), 0});
    const TProjectWriteResult written =
        WriteProjectFile(Q(dir / "p.qbkp"), d, Q(dir / "src" / "document.xml"));
    ASSERT_TRUE(written.Written) << written.Error.toStdString();
    EXPECT_EQ(written.LeftOut, QStringList{Q(dir / "src" / "vanished.png")});
    const TProjectReadResult read = ReadProjectFile(Q(dir / "p.qbkp"), Q(dir / "out"));
    ASSERT_TRUE(read.Read) << read.Error.toStdString();
    EXPECT_EQ(read.Description.Pictures.size(), 2u);
}

// A write that fails half way (the process's file size limit) leaves the old project file
// byte for byte, and no temporary file beside it.
TEST_F(ProjectFile, AWriteFailingHalfWayKeepsTheOldFile) {
    const QString target = Write(dir / "book.qbkp");
    const std::string old = ReadFile(target.toStdString());
    WriteFile(dir / "src" / "theme.mp3", std::string(old.size() * 4, 'x'));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = static_cast<rlim_t>(old.size() + 100);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const TProjectWriteResult written =
        WriteProjectFile(target, d, Q(dir / "src" / "document.xml"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written.Written);
    EXPECT_FALSE(written.Error.isEmpty());
    EXPECT_EQ(ReadFile(target.toStdString()), old);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "a temporary file was left beside the project";
}

// --- Refused files: one row per defect.

// Replaces the description of a good project file with xml (a zip written anew).
void Rezip(const fs::path& file, const std::map<std::string, std::string>& replace,
           const std::vector<std::string>& extra = {}) {
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), 0, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, content] : replace) {
        char* copy = static_cast<char*>(std::malloc(content.size() + 1));
        std::memcpy(copy, content.data(), content.size());
        zip_source_t* source = zip_source_buffer(zip, copy, content.size(), 1);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    for (const std::string& name : extra) {
        zip_source_t* source = zip_source_buffer(zip, "x", 1, 0);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

std::string DescriptionOf(const fs::path& file) {
    auto entries = model_fixtures::ReadZip(file);
    return entries ? (*entries)["project.xml"].content : std::string();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct Defect {
    const char* name;
    std::function<void(const fs::path& file)> spoil;
    const char* reason;  // a part of the message
};

const Defect kDefects[] = {
    {"CutShort",
     [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, "damaged or cut short"},
    {"Empty", [](const fs::path& f) { fs::resize_file(f, 0); }, ""},
    {"NotAZip", [](const fs::path& f) { WriteFile(f, "hello, this is text\n"); }, "not a QBK Maker project"},
    {"ABitFlippedInAPicture",
     [](const fs::path& f) {
         // The stored (uncompressed) copy of back.png: its checksum no longer fits.
         std::string bytes = ReadFile(f);
         const auto at = bytes.find("IDAT");
         ASSERT_NE(at, std::string::npos);
         bytes[at + 6] = static_cast<char>(bytes[at + 6] ^ 0x55);
         WriteFile(f, bytes);
     },
     "damaged"},
    {"NewerVersion",
     [](const fs::path& f) {
         Rezip(f, {{"project.xml", Replaced(DescriptionOf(f), "version=\"1\"", "version=\"2\"")}});
     },
     "later version"},
    {"NoDescription",
     [](const fs::path& f) {
         int error = 0;
         zip_t* zip = zip_open(f.c_str(), 0, &error);
         zip_delete(zip, static_cast<zip_uint64_t>(zip_name_locate(zip, "project.xml", 0)));
         zip_close(zip);
     },
     "not a QBK Maker project"},
    {"DescriptionNotXml", [](const fs::path& f) { Rezip(f, {{"project.xml", "<qbkproject"}}); },
     "description is damaged"},
    {"KindOutOfRange",
     [](const fs::path& f) {
         Rezip(f, {{"project.xml", Replaced(DescriptionOf(f), "kind=\"0\"", "kind=\"9\"")}});
     },
     "\"kind\""},
    {"NamesAFileItDoesNotHold",
     [](const fs::path& f) {
         Rezip(f, {{"project.xml",
                    Replaced(DescriptionOf(f), "background=\"files/", "background=\"files/x")}});
     },
     "does not hold"},
    {"AnEntryOutsideItsFolder", [](const fs::path& f) { Rezip(f, {}, {"files/../../evil.txt"}); },
     "outside its folder"},
    {"AnAbsoluteEntry", [](const fs::path& f) { Rezip(f, {}, {"/tmp/evil.txt"}); },
     "outside its folder"},
};

class RefusedProject : public ProjectFile, public ::testing::WithParamInterface<Defect> {};

TEST_P(RefusedProject, IsRefusedWithAReasonAndWritesNothingOutside) {
    const fs::path file = dir / "book.qbkp";
    Write(file);
    GetParam().spoil(file);
    if (HasFatalFailure()) return;
    const TProjectReadResult read = ReadProjectFile(Q(file), Q(dir / "box" / "out"));
    EXPECT_FALSE(read.Read);
    EXPECT_FALSE(read.Error.isEmpty());
    EXPECT_TRUE(read.Error.contains(QString::fromUtf8(GetParam().reason)))
        << read.Error.toStdString();
    EXPECT_FALSE(fs::exists(dir / "evil.txt"));
    EXPECT_FALSE(fs::exists(dir / "box" / "evil.txt"));
    // The same bytes from memory answer the same.
    QFile in(Q(file));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const TProjectReadResult fromBytes = ReadProjectBytes(in.readAll(), Q(dir / "box" / "memory"));
    EXPECT_FALSE(fromBytes.Read);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedProject, ::testing::ValuesIn(kDefects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectText, EscapesRoundTrip) {
    QString text = QStringLiteral("a\\b\r\n\tc");
    text += QChar(0x0002);
    text += QChar(0xFFFF);
    QString back;
    ASSERT_TRUE(platform::UnescapeXmlText(platform::EscapeXmlText(text), &back));
    EXPECT_EQ(back, text);
    EXPECT_FALSE(platform::UnescapeXmlText(QStringLiteral("\\x"), &back));
}

// A book keeps one byte of its category: the byte leads back to the make page's two positions
// when exactly one category has it, and to none when two share it or none has it.
TEST(StoredCategories, TheByteLeadsBackToOneCategoryOnly) {
    ScratchDir dir;
    WriteFile(dir / "BookSort_En.ini",
              "[3]\nClass_one_Name=Novel\n31=Romance\n302=Crime\n"
              "[5]\nClass_one_Name=Travel\n51=Asia\n287=Europe\n"
              "[7]\nClass_one_Name=Science\n775=Stars\n");
    const TBookType categories(Q(dir / "BookSort_En.ini"), 1252);
    ASSERT_TRUE(categories.Loaded());
    struct Row {
        int stored;
        std::optional<std::pair<int, int>> positions;
    };
    // 302 keeps 46, 775 keeps 7; 31 is kept by Romance (31) and Europe (287) alike.
    for (const Row& row : {Row{46, std::pair{0, 1}}, Row{51, std::pair{1, 0}}, Row{7, std::pair{2, 0}},
                           Row{31, std::nullopt}, Row{99, std::nullopt}, Row{-1, std::nullopt},
                           Row{300, std::nullopt}}) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(StoredCategoryPositions(categories, row.stored), row.positions);
    }
}

}  // namespace

namespace {

// Pictures whose names are not UTF-8 (GBK bytes, a lone 0xFF), in a folder whose name is not
// UTF-8 either, go into a project named by bytes and come back with the same bytes; the entries
// inside the project carry the names as the author reads them.
TEST_F(ProjectFile, NamesThatAreNotUtf8RoundTrip) {
    const fs::path folder = dir / "src" / "\xB1\xB3\xBE\xB0";  // 背景 in GBK
    fs::create_directories(folder);
    const auto exact = [](const fs::path& path) { return platform::QStringFromPath(path); };
    const fs::path gbk = folder / "\xD6\xD0\xCE\xC4.png";  // 中文 in GBK
    const fs::path lone = folder / "b\xFF.png";
    fs::copy_file(dir / "src" / "a.png", gbk);
    fs::copy_file(dir / "src" / "deep" / "a.png", lone);
    d.Pictures = {{exact(gbk), 0}, {exact(lone), 90}};
    d.PictureBook = {exact(lone), exact(gbk)};
    d.Background = exact(gbk);
    const fs::path target = dir / "\xCF\xEE\xC4\xBF\xFF.qbkp";  // 项目 in GBK and a lone 0xFF
    const TProjectWriteResult written =
        WriteProjectFile(exact(target), d, Q(dir / "src" / "document.xml"));
    ASSERT_TRUE(written.Written) << written.Error.toStdString();
    EXPECT_TRUE(written.LeftOut.isEmpty()) << written.LeftOut.join(u'|').toStdString();
    ASSERT_TRUE(fs::is_regular_file(target));

    const TProjectReadResult read = ReadProjectFile(exact(target), Q(dir / "out"));
    ASSERT_TRUE(read.Read) << read.Error.toStdString();
    const TProjectDescription& r = read.Description;
    ASSERT_EQ(r.Pictures.size(), 2u);
    const auto bytes = [](const QString& path) { return ReadFile(platform::PathFromQString(path)); };
    EXPECT_EQ(bytes(r.Pictures[0].PicName), ReadFile(gbk));
    EXPECT_EQ(bytes(r.Pictures[1].PicName), ReadFile(lone));
    EXPECT_NE(bytes(r.Pictures[0].PicName), bytes(r.Pictures[1].PicName));
    EXPECT_EQ(r.Pictures[1].Rotate, 90);
    EXPECT_EQ(r.PictureBook, (QStringList{r.Pictures[1].PicName, r.Pictures[0].PicName}));
    EXPECT_EQ(r.Background, r.Pictures[0].PicName);
    EXPECT_TRUE(r.Pictures[1].PicName.endsWith(QStringLiteral("/b\uFFFD.png"))) << r.Pictures[1].PicName.toStdString();
}

}  // namespace
