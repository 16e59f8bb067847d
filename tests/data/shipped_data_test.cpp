// The data set the build makes into the program folder, checked as the maker and the editor
// will meet it: language files in their code pages, skins, categories, configuration, backgrounds,
// covers, seals, text-box frames and music.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/book_categories.h"
#include "platform/chinese_convert.h"
#include "platform/codepage.h"

namespace {

// The macro must expand to a plain string literal, because QStringLiteral accepts nothing else.
// The paths the tests open are built on this folder, so they don't depend on the working
// directory.
const QString kBin = QStringLiteral(QBK_BIN_DIR);

QString BinPath(const QString& relative) { return kBin + QLatin1Char('/') + relative; }

// A file that can't be opened and an empty file both give an empty array. Callers tell failure
// apart through their own checks on size, key or section counts.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The whole file decoded strictly in a character set; nullopt when any byte is not valid in it.
std::optional<QString> DecodeFile(const QString& path, const char* charset) {
    const QByteArray bytes = ReadAll(path);
    // The view borrows the buffer, so bytes has to stay alive until decoding returns. The explicit
    // size keeps zero bytes inside the file from ending the text early.
    auto text = platform::DecodeCharset(std::string_view(bytes.constData(), bytes.size()), charset);
    if (!text) return std::nullopt;
    return QString::fromStdU16String(*text);
}

// Lines of an INI file: sections in file order, each with its keys in file order.
struct IniSection {
    QString name;
    // Pairs in a vector keep duplicates and file order, which a map would lose. The category test
    // compares child ids in that order.
    std::vector<std::pair<QString, QString>> keys;
};

// Cuts text into sections without judging their content: lines that are neither a header nor a key
// are dropped silently. The line " a = b=c " becomes key "a" and value " b=c", since only the
// first "=" separates and the value's leading space stays.
std::vector<IniSection> ParseIni(const QString& text) {
    std::vector<IniSection> sections;
    // The two-character line end comes first in the pattern, so a CR LF pair counts as one break.
    for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Dropping one character at each end turns "[12]" into "12". Keys that follow go to
            // this newest section.
            sections.push_back({line.mid(1, line.size() - 2), {}});
        } else if (int eq = line.indexOf(QLatin1Char('=')); eq > 0 && !sections.empty()) {
            // A key is taken only when something precedes the "=" and a section is already open,
            // so back() is valid here. The value isn't trimmed on the left, so "format= 1" would
            // not equal "1" in the configuration test.
            sections.back().keys.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1));
        }
    }
    return sections;
}

// One shipped language. The suffix completes the names of its text file, category file and two
// skin folders; the charset is what its text must decode in.
struct Language {
    const char* suffix;
    const char* charset;
};

// The first entry serves as the reference for picture sizes and the category tree. Each charset
// must be two letters followed by the code page number, because the stored-byte test cuts off the
// letters and converts the rest.
const Language kLanguages[] = {{"GB", "CP936"}, {"Big", "CP950"}, {"En", "CP1252"}};

// GoogleTest finds this by argument-dependent lookup and prints the suffix in messages; without it
// a parameter would appear as raw bytes.
void PrintTo(const Language& language, std::ostream* out) { *out << language.suffix; }

// GoogleTest allows only ASCII letters, digits and underscores in these names and wants them
// unique, which the suffixes satisfy.
std::string LanguageName(const testing::TestParamInfo<Language>& info) { return info.param.suffix; }

// Every key the maker looks up: the code's keys, the forms' keys, and our own additions.
const char* const kLanguageKeys[] = {
    "MSG_TerminteApp", "MSG_NOMusic", "Seal_Sort_equip", "Seal_Sort_Pet", "Seal_Sort_grass",
    "Seal_Sort_character", "Seal_Sort_PhotoBox", "Main_group_DispMode_Heng", "Main_group_dispMode_Shu",
    "Main_Menu_MoveToFront", "Main_Menu_MoveToBack", "MSG_OK", "MSG_Cancel", "MSG_NoTEXISTSDIRECTORY",
    "MSG_NoPictureFile", "MSG_VIDEOFILESIZELIMITED", "MSG_CANTDELETECOVERPAGE", "MSG_CANTDELETEBACKCOVERPAGE",
    "MSG_CANTDELETELeastPage", "MSG_PLEASEINPUTBOOKNAME", "MSG_PLEASEINPUTAUTHORNAME", "MSG_PLEASELOADFILE",
    "MSG_EXISTSSAMEQBKFILE", "MSG_MAKEQBKOK", "MSG_MAKEQBKFAIL", "MSG_SAMEDRAFTFILENAME", "MSG_SAVEDRAFTFILEOK",
    "MSG_SAVEDRAFTFILEFAIL", "MSG_UPLoadQBKOK", "MSG_UPLoadQBKFail",
    "Lab_Main_SysteSet", "Main_Lab_DIYBackground", "deleteFromLib", "RotateRight", "RotateLeft",
    "Main_Lab_SetFontName", "Main_Lab_SetFontSize", "Main_Lab_LineSpace", "Main_Lab_FontColor",
    "Main_Lab_CharSpace", "Main_SetDisMode_Caption", "Main_Lab_Font", "Main_Lab_Color", "Main_Lab_Size",
    "Main_Lab_PictureLibrary", "Main_Lab_Magzine_Tools", "Main_Lab_Seal_LocalPicture", "Main_Lab_Seal_Sort",
    "Main_Lab_Audio_Time", "Play", "Stop", "recoding", "x", "Main_Lab_BorderColor", "Main_Lab_BookName",
    "Main_Lab_Author", "Main_Lab_BookSize", "Main_Lab_BookPage", "Main_Lab_BookSort", "Main_Lab_Class1",
    "Main_Lab_Class2", "Main_MakeQBK_Progress", "FloatBar_Picture", "FloatBar_Text", "FloatBar_Tools",
    "FloatBar_Audio", "FloatBar_Video", "FloatBar_Flash", "UntPrompt_Lab_ImportPicHint",
    "UntPrompt_Lab_FileName", "SystemSet_CKAUTOSTART", "Lab_SystemSet_QBKDefualtPath",
    "Lab_SystemSet_DraftDefualtPath",
    "Main_Btn_Undo", "Main_Btn_Redo", "Main_Menu_Remove",
    "TextImport_Caption", "TextImport_Lab_Detected", "TextImport_Lab_Encoding", "TextImport_Lab_Preview",
    "TextImport_Lab_Bad", "TextImport_ReadFail", "TextImport_WriteFail",
    "MSG_NOAUDIOINPUT", "MSG_RECORDFILEFAIL", "MSG_VIDEORECORDUNAVAILABLE", "MSG_CANNOTCAPTURESCREEN",
};

// The placeholders a text is formatted with; every other text must hold no "%".
const std::map<std::string, QStringList> kPlaceholders = {
    {"MSG_EXISTSSAMEQBKFILE", {QStringLiteral("%S")}},
    {"MSG_MAKEQBKFAIL", {QStringLiteral("%D")}},
    {"MSG_VIDEOFILESIZELIMITED", {QStringLiteral("%D")}},
    {"TextImport_Lab_Detected", {QStringLiteral("%S")}},
    {"TextImport_Lab_Bad", {QStringLiteral("%D")}},
    {"TextImport_ReadFail", {QStringLiteral("%S")}},
    {"TextImport_WriteFail", {QStringLiteral("%S")}},
};

// The fixture holds no state; it only carries the language as the test parameter.
class LanguageFileTest : public testing::TestWithParam<Language> {};

// Decodes one language file, collects its keys in a map, then checks the map twice: the known keys
// one by one for presence and placeholders, and after that all values, listed or not, for
// characters that don't belong to the language.
TEST_P(LanguageFileTest, HoldsEveryKeyOnceInItsCodePage) {
    const QString path = BinPath(QStringLiteral("QBK_%1.RES").arg(GetParam().suffix));
    auto text = DecodeFile(path, GetParam().charset);
    ASSERT_TRUE(text) << path.toStdString() << " is missing or not valid " << GetParam().charset;

    // Read the way the maker reads it: trimmed lines, key before the first "=", keys without case.
    std::map<QString, QString> values;
    for (const QString& raw : text->split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString line = raw.trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines without "=" are passed over. There is no special case for comments or section
        // headers here, so a line starting with ";" that contains "=" would be stored as a key.
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed().toLower();
        // The count has to be taken before the assignment below, which creates the entry. After a
        // duplicate is reported, the later value replaces the earlier one.
        EXPECT_EQ(values.count(key), 0u) << "defined twice: " << key.toStdString();
        values[key] = line.mid(eq + 1);
    }
    for (const char* key : kLanguageKeys) {
        auto found = values.find(QString::fromLatin1(key).toLower());
        // This has to be an assertion that stops the test, because the next line dereferences the
        // iterator.
        ASSERT_NE(found, values.end()) << key << " missing";
        const QString& value = found->second;
        EXPECT_FALSE(value.trimmed().isEmpty()) << key << " is empty";
        // This lookup uses the spelling from the key list and respects case, unlike the one in the
        // file's values. A key in kPlaceholders must therefore be spelled exactly as in
        // kLanguageKeys, or its text is expected to hold no "%".
        auto placeholders = kPlaceholders.find(key);
        const int percents = value.count(QLatin1Char('%'));
        if (placeholders == kPlaceholders.end()) {
            EXPECT_EQ(percents, 0) << key << ": a stray % breaks the formatting: " << value.toStdString();
        } else {
            // The total and the single occurrence of each placeholder together rule out extra
            // percent signs: "%S of 5%" has two where one is expected. Case counts too, so "%s"
            // does not pass for "%S".
            EXPECT_EQ(percents, placeholders->second.size()) << key;
            for (const QString& p : placeholders->second) EXPECT_EQ(value.count(p), 1) << key;
        }
    }
    if (QString::fromLatin1(GetParam().suffix) == QLatin1String("En")) {
        for (const auto& [key, value] : values) {
            // The CJK blocks begin at U+2E80. Typographic characters such as the dash U+2014 lie
            // below that and pass.
            for (QChar c : value) EXPECT_LT(c.unicode(), 0x2E80) << "Chinese in the English file: " << key.toStdString();
        }
    }
    if (QString::fromLatin1(GetParam().suffix) != QLatin1String("En")) {
        // A Chinese sentence takes full-width punctuation; ASCII stays in names, paths and Latin
        // words.
        const QRegularExpression ascii(QStringLiteral("[\\x{3400}-\\x{9FFF}] *[,:;?!(\"]|[)\"] *[\\x{3400}-\\x{9FFF}]"));
        // The pattern matches an ASCII mark or opening quote or bracket after a Chinese character,
        // or a closing one before it, with spaces allowed between. A comma between two Latin words
        // does not match.
        for (const auto& [key, value] : values)
            EXPECT_FALSE(value.contains(ascii)) << "ASCII punctuation in Chinese under " << key.toStdString() << ": "
                                                << value.toStdString();
    }
    if (QString::fromLatin1(GetParam().suffix) == QLatin1String("Big")) {
        // A simplified character left in the traditional file changes when converted again.
        for (const auto& [key, value] : values) {
            const std::u16string original = value.toStdU16String();
            // The check relies on conversion leaving text that is already traditional unchanged,
            // so a difference points at a character that still had a traditional form to go to.
            const std::u16string traditional = platform::ToTraditionalChinese(original);
            EXPECT_EQ(QString::fromStdU16String(traditional), value) << "simplified text under " << key.toStdString();
        }
    }
}

// Runs the test once per language, under names such as
// Languages/LanguageFileTest.HoldsEveryKeyOnceInItsCodePage/GB.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageFileTest, testing::ValuesIn(kLanguages), LanguageName);

// ----------------------------------------------------------------------------------- skins

const char* const kButtonPictures[] = {
    "SystemSet_Broswer", "Arrow_Left", "Arrow_Right", "AddPicToLibrary", "deleteFromLib", "MoveToFront",
    "MoveToBack", "RotateRight", "RotateLeft", "TxtPreview", "ImportTxt", "EditCover", "chuti", "rdq", "xhx",
    "xtz", "ydq", "zzdq", "TextPicTools", "TextCharTools", "ImportSwf", "ImporteBOOKPic", "MoveLayerUP",
    "MoveLayerDown", "Pic_AddTag", "PicDelete_Tag", "SoonDoMagazine", "SetToBottom", "SetToTop", "Delete",
    "InsertRecord_Audio", "Play", "Stop", "recoding", "x", "PhotoOnePicture", "PhotofivePicture",
    "PreViewVideo", "RecodingVideo", "PuaseRecordVideo", "Video_Import", "ImportVideoFile", "RecordVideo",
    "PhotoPicture", "SaveDraft", "UploadBook", "makebook", "Window_close", "Window_Mini", "FloatBar_Picture",
    "FloatBar_Text", "FloatBar_Tools", "FloatBar_Audio", "FloatBar_Video", "FloatBar_Flash", "PriorStep",
    "Exit", "NextStep", "Step_SetType", "DeletePage", "AppendPage", "Cover", "backCover", "TurnPageNext",
    "TurnPagePrior", "Step_SetBackground", "step_PicLibrary", "Step_Edit", "Step_MakeQBK", "Step_attribute",
    "System_NormalSet", "System_PathSet", "SystemSet_YES", "SystemSet_Cancel", "SystemSet_Apply",
    "Undo", "Redo",
};

// These names are used as they stand, with their extensions, unlike the button names, which get a
// state suffix. Two of them have no extension at all.
const char* const kBackPictures[] = {
    "MainBack.jpg", "QbkLogo.bmp", "BackgroundMusic.jpg", "BackgroundSet_wallshetup.jpg",
    "BackgroundPreview.jpg", "BackgroundMusic_Diy.bmp", "LocalDisk.bmp", "BasicSet.jpg", "TextDocFontTools.bmp",
    "SupperLink.bmp", "SetLayerOrder.bmp", "MagToolsHint.bmp", "SealToolsBar.bmp", "panel_Record.bmp",
    "Panel_RecordAudio.bmp", "ImportAudioFile.bmp", "VideoLabel", "VideoBack.bmp", "TimerLabel",
    "TxtSelectInput-2.jpg", "TxtTools.bmp", "TxtSelectInput-1.jpg", "xxx.jpg", "BookName.jpg", "BookSort.jpg",
    "ToolsBar.jpg", "step_Arrow.jpg", "SystemSet_Back.jpg",
};

// Every picture of a skin loads; the states of a button share one size, and each picture has the
// same size in every language, so one window layout fits all three skins.
TEST(SkinTest, EveryPictureLoadsWithTheSameSizeInEveryLanguage) {
    std::map<QString, QSize> sizes;  // picture -> size in the first skin
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        const QString buttons = BinPath(QStringLiteral("Img_Button_%1/").arg(language.suffix));
        for (const char* name : kButtonPictures) {
            // A default QSize is invalid, which marks that no state of this button has been seen.
            // The "_off" picture then sets the size for "_on" and "_down".
            QSize first;
            for (const char* state : {"_off.bmp", "_on.bmp", "_down.bmp"}) {
                const QString file = QString::fromLatin1(name) + QLatin1String(state);
                const QImage image(buttons + file);
                // Loading reports failure only through a null image. Stopping here keeps an empty
                // size from becoming the reference for the later states and languages.
                ASSERT_FALSE(image.isNull()) << file.toStdString();
                if (!first.isValid()) first = image.size();
                EXPECT_EQ(image.size(), first) << file.toStdString();
                // emplace leaves an existing entry alone, so the size from the first language
                // stays and later ones are compared with it. The key includes the state suffix, so
                // each of the three pictures has its own entry.
                auto [it, inserted] = sizes.emplace(file, image.size());
                if (!inserted) {
                    EXPECT_EQ(image.size(), it->second) << file.toStdString();
                }
            }
        }
        const QString backs = BinPath(QStringLiteral("Img_Back_%1/").arg(language.suffix));
        for (const char* name : kBackPictures) {
            const QImage image(backs + QLatin1String(name));  // the format comes from the content
            ASSERT_FALSE(image.isNull()) << name;
            auto [it, inserted] = sizes.emplace(QLatin1String(name), image.size());
            if (!inserted) {
                EXPECT_EQ(image.size(), it->second) << name;
            }
        }
    }
    // The loops compare pictures only with each other, so three skins scaled alike would pass
    // them. These two fixed sizes tie the set to absolute dimensions.
    EXPECT_EQ(sizes[QStringLiteral("SystemSet_Back.jpg")], QSize(408, 290));
    EXPECT_EQ(sizes[QStringLiteral("RecordVideo_off.bmp")], QSize(120, 25));
}

// ------------------------------------------------------------------------------ categories

TEST(CategoryFileTest, ThreeLanguagesShareOneTreeOfIds) {
    // Empty until the first language has been read; its tree of first-level ids with their child
    // ids then becomes the standard for the others.
    std::optional<std::vector<std::pair<int, std::vector<int>>>> reference;
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        auto text = DecodeFile(BinPath(QStringLiteral("BookSort_%1.ini").arg(language.suffix)), language.charset);
        ASSERT_TRUE(text);
        std::vector<std::pair<int, std::vector<int>>> tree;
        for (const IniSection& section : ParseIni(*text)) {
            bool ok = false;
            const int id = section.name.toInt(&ok);
            // Section names must be whole numbers, since the name is the first-level id. The test
            // stops on others, because toInt would give 0 and put a false id in the tree.
            ASSERT_TRUE(ok) << section.name.toStdString();
            std::vector<int> children;
            bool named = false;
            for (const auto& [key, value] : section.keys) {
                EXPECT_FALSE(value.trimmed().isEmpty()) << key.toStdString();
                // This one key holds the first-level category's own name; it must be skipped
                // before the conversion below, which demands a number. The remaining keys are
                // second-level ids with the name as value.
                if (key.compare(QLatin1String("Class_one_Name"), Qt::CaseInsensitive) == 0) {
                    named = true;
                    continue;
                }
                const int child = key.toInt(&ok);
                ASSERT_TRUE(ok) << key.toStdString();
                children.push_back(child);
            }
            EXPECT_TRUE(named) << id;
            EXPECT_FALSE(children.empty()) << id;
            tree.emplace_back(id, children);
        }
        EXPECT_GE(tree.size(), 8u);
        if (!reference) reference = tree;
        // Vectors compare in order, so the files must list the same ids in the same sequence: 301,
        // 302 does not equal 302, 301. Names are left out because they differ by language.
        EXPECT_EQ(tree, *reference);
    }
}

// A book's header keeps the low byte of the second-level id (302 is stored as 46): the shipped
// tables keep that byte unique within every first level, so the first level and the byte give
// the category back, and unique in the whole table, so a book alone names its category.
TEST(CategoryFileTest, EveryStoredByteLeadsBackToItsCategory) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        const std::string file = BinPath(QStringLiteral("BookSort_%1.ini").arg(language.suffix)).toStdString();
        // The reader takes the code page as a number, so the two leading letters are cut: "CP936"
        // gives 936.
        const platform::BookCategoryTable table = platform::ReadBookCategories(
            file, QString::fromLatin1(language.charset).mid(2).toInt());
        // Without a minimum, an empty table would skip the loops below and leave nothing compared.
        ASSERT_GE(table.size(), 8u);
        EXPECT_TRUE(platform::AmbiguousStoredCategories(table).empty());
        int above255 = 0;
        for (const platform::BookCategoryGroup& group : table) {
            for (const platform::BookCategory& child : group.children) {
                SCOPED_TRACE(child.id);
                // The comparison adds 1 for an id that does not fit in one byte. The final check
                // needs at least one, or the round trip would only have seen ids equal to their
                // stored byte.
                above255 += child.id > 255;
                const std::uint8_t stored = platform::StoredCategoryByte(child.id);
                // Resolves the byte both ways, with the first level known and from the whole
                // table, and expects the same category from each.
                for (const auto& resolved : {platform::ResolveStoredCategory(table, stored, group.id),
                                             platform::ResolveStoredCategory(table, stored)}) {
                    ASSERT_TRUE(resolved.has_value());
                    EXPECT_EQ(resolved->id, child.id);
                    EXPECT_EQ(resolved->firstId, group.id);
                    EXPECT_EQ(resolved->name, child.name);
                    EXPECT_EQ(resolved->firstName, group.name);
                }
            }
        }
        EXPECT_GT(above255, 0);  // the table does need the way back
    }
}

// The way back where the byte alone is not enough: 302 and 46 in two first levels share their
// byte, so only the first level tells them apart; two ids of one level sharing it name neither.
TEST(CategoryFileTest, AStoredByteNamesOneCategoryOrNone) {
    // The ids are picked for their low bytes: 301 gives 45, 302 and 46 give 46, and 401 and 657
    // both give 145 (256 + 145 and 512 + 145).
    const platform::BookCategoryTable table = {
        {3, u"Children", {{301, u"Fairy tales"}, {302, u"Picture books"}}},
        {4, u"Learning", {{46, u"Languages"}, {401, u"Exams"}, {657, u"Reference"}}},
    };
    EXPECT_EQ(platform::StoredCategoryByte(302), 46);
    EXPECT_EQ(platform::ResolveStoredCategory(table, 46, 3)->id, 302);
    EXPECT_EQ(platform::CategoryPath(*platform::ResolveStoredCategory(table, 46, 3)),
              u"Children / Picture books");
    // Without a first level both 302 and 46 fit, and the answer is none rather than the first
    // match.
    EXPECT_FALSE(platform::ResolveStoredCategory(table, 46).has_value());
    // Byte 45 belongs to 301 alone in the whole table, so the first level isn't needed.
    EXPECT_EQ(platform::ResolveStoredCategory(table, 45)->id, 301);
    EXPECT_FALSE(platform::ResolveStoredCategory(table, 145, 4).has_value());  // 401 and 657
    // The byte exists under level 3 but not under level 4. A given first level is binding, with no
    // fallback to the rest of the table.
    EXPECT_FALSE(platform::ResolveStoredCategory(table, 45, 4).has_value());
    // Only ids that share a byte inside one first level are listed. 302 and 46 are absent, because
    // their first levels tell them apart.
    EXPECT_EQ(platform::AmbiguousStoredCategories(table), (std::vector<std::int32_t>{401, 657}));
}

// ------------------------------------------------------------------- configuration and help

TEST(ConfigFileTest, HoldsEverySettingAndItsHelpPagesExist) {
    const QByteArray bytes = ReadAll(BinPath(QStringLiteral("config.ini")));
    ASSERT_FALSE(bytes.isEmpty());
    std::map<QString, QString> values;  // "section/key" without case -> value
    // Latin-1 maps each byte to one character and can't fail, so bytes of another code page don't
    // stop the parse. The names and values compared below are plain ASCII.
    for (const IniSection& section : ParseIni(QString::fromLatin1(bytes))) {
        for (const auto& [key, value] : section.keys) values[(section.name + QLatin1Char('/') + key).toLower()] = value;
    }
    // Settings the maker never writes back carry their defaults.
    const std::pair<const char*, const char*> defaults[] = {
        {"backgroundmusic/format", "1"},      {"media/audioformat", "(*.mp3)|*.mp3"},
        {"media/videoformat", "(*.wmv)|*.wmv"}, {"tag/mediafilesize", "15"},
        {"record/audiotimelimited", "1"},     {"system/seedcoverwidth", "120"},
        {"system/seedcoverheight", "100"},    {"pagemargin/margl", "41"},
        {"pagemargin/margr", "45"},           {"pagemargin/margt", "45"},
        {"pagemargin/margb", "30"},
    };
    // A missing key reads as an empty string through operator[] and fails the comparison, since
    // none of the defaults is empty.
    for (const auto& [key, value] : defaults) EXPECT_EQ(values[QLatin1String(key)], QLatin1String(value)) << key;
    // For these only presence is required, so an empty value passes. count is used because
    // operator[] would create the entry it is asked about.
    for (const char* key : {"system/draftsavepath", "system/qbkoutpath", "system/autostart"})
        EXPECT_EQ(values.count(QLatin1String(key)), 1u) << key;
    for (const char* key : {"help/url_gb", "help/url_big", "help/url_en"}) {
        const QString page = values[QLatin1String(key)];
        ASSERT_FALSE(page.isEmpty()) << key;
        // The page is looked up by joining it to the program folder, so an absolute path in the
        // configuration would not name the same file.
        EXPECT_TRUE(QFileInfo(page).isRelative()) << key;
        EXPECT_TRUE(QFileInfo::exists(BinPath(page))) << page.toStdString();
    }
}

TEST(SampleTextTest, PreviewSampleIsUtf16WithItsMark) {
    const QByteArray bytes = ReadAll(BinPath(QStringLiteral("TextDocTest.txt")));
    // The minimum length also keeps the two-byte offset below within the buffer.
    ASSERT_GT(bytes.size(), 200);
    EXPECT_EQ(bytes.left(2), QByteArray("\xff\xfe", 2));
    // The mark FF FE already states little-endian order, so it is skipped and the decoder gets
    // only the text, with the byte order named.
    auto text = platform::DecodeCharset(std::string_view(bytes.constData() + 2, bytes.size() - 2), "UTF-16LE");
    ASSERT_TRUE(text);
}

// ------------------------------------------------------------- backgrounds, covers, seals

QStringList FilesIn(const QString& folder, const QStringList& patterns) {
    // Returns full paths sorted by name. A missing folder gives an empty list and no error, so
    // callers check a minimum count before looping.
    QStringList paths;
    for (const QString& name : QDir(BinPath(folder)).entryList(patterns, QDir::Files, QDir::Name))
        paths << BinPath(folder + QLatin1Char('/') + name);
    return paths;
}

// What one picture folder must hold: atLeast is a lower bound, so further pictures pass, while
// size applies exactly to each file.
struct PictureFolder {
    const char* folder;
    int atLeast;
    QSize size;
};

TEST(PictureFolderTest, BackgroundsAndCoversDecodeAtTheirSizes) {
    const PictureFolder folders[] = {
        {"QBKResource/background", 12, QSize(880, 630)},
        {"QBKResource/Cover", 8, QSize(440, 630)},
        {"QBKResource/DefualtCover", 2, QSize(440, 630)},
    };
    for (const PictureFolder& folder : folders) {
        const QStringList files = FilesIn(QLatin1String(folder.folder), {QStringLiteral("*.jpg")});
        EXPECT_GE(files.size(), folder.atLeast) << folder.folder;
        for (const QString& file : files) {
            // A reader is used instead of loading QImage directly because it also reports the
            // format it recognised, so a PNG merely renamed to .jpg is caught.
            QImageReader reader(file);
            EXPECT_EQ(reader.format(), QByteArray("jpeg")) << file.toStdString();
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << file.toStdString();
            EXPECT_EQ(image.size(), folder.size) << file.toStdString();
        }
    }
    // The pattern above accepts two files of whatever name; these two must exist under exactly
    // these names, including case where the file system distinguishes it.
    for (const char* name : {"cover.jpg", "Backcover.jpg"})
        EXPECT_TRUE(QFileInfo::exists(BinPath(QStringLiteral("QBKResource/DefualtCover/") + QLatin1String(name))));
}

// The icons install.sh gives the desktop: both at every size of the hicolor theme, square PNGs
// with a transparent corner (the theme draws them on any background).
TEST(IconTest, BothIconsAtEveryThemeSize) {
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        for (const char* icon : {"apps/ombrevix-qbkmaker.png", "mimetypes/application-x-qbk.png"}) {
            // arg replaces both places of %1, so 48 gives "icons/hicolor/48x48/".
            const QString file = BinPath(QStringLiteral("icons/hicolor/%1x%1/").arg(size) + QLatin1String(icon));
            QImageReader reader(file);
            EXPECT_EQ(reader.format(), QByteArray("png")) << file.toStdString();
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << file.toStdString();
            EXPECT_EQ(image.size(), QSize(size, size)) << file.toStdString();
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << file.toStdString();
        }
}

// Walks the five numbered seal folders and reads each GIF frame by frame, counting the animated
// ones over all folders together.
TEST(SealTest, EveryCategoryHoldsTransparentGifsSomeAnimated) {
    int animated = 0;
    for (int category = 1; category <= 5; ++category) {
        const QStringList files = FilesIn(QStringLiteral("QBKResource/Seal/%1").arg(category), {QStringLiteral("*.gif")});
        EXPECT_GE(files.size(), 6) << category;
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            QImageReader reader(file);
            // The count may be 0 when the reader can't tell it, which is why the comparison after
            // the loop uses at least 1.
            const int frames = reader.imageCount();
            int read = 0;
            QImage image;
            while (reader.read(&image)) {
                ++read;
                ASSERT_TRUE(image.hasAlphaChannel());
                EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "corner not transparent";
                int opaque = 0;
                // Each comparison adds 1 for a fully opaque pixel. A 60 by 60 frame needs more
                // than 360 of them to pass the check below.
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
                EXPECT_GT(opaque, image.width() * image.height() / 10) << "nearly empty frame";
                // Leaves after the last frame, before another read that could only fail.
                if (!reader.canRead()) break;
            }
            EXPECT_GE(read, 1);
            // Fewer frames read than announced means that decoding broke off inside the file.
            EXPECT_EQ(read, std::max(frames, 1));
            if (frames > 1) ++animated;
        }
    }
    EXPECT_GE(animated, 5);
}

// Each template names a picture that exists, drawn in the editor's two key colours, with its
// text area inside the picture.
TEST(InputBoxTest, EveryTemplateNamesAPictureInTheKeyColours) {
    const QByteArray bytes = ReadAll(BinPath(QStringLiteral("QBKResource/InputBox/inputbox.ini")));
    const auto sections = ParseIni(QString::fromLatin1(bytes));
    EXPECT_GE(sections.size(), 6u);
    for (const IniSection& section : sections) {
        SCOPED_TRACE(section.name.toStdString());
        QMap<QString, QString> keys;
        // Lower-cased keys make the lookups below independent of the spelling in the file. If a
        // key occurs twice, the last value counts.
        for (const auto& [key, value] : section.keys) keys[key.toLower()] = value;
        // Without a "file" key the path ends at the folder itself, which does not load as a
        // picture, so the assertion below reports it.
        const QImage image(BinPath(QStringLiteral("QBKResource/InputBox/") + keys.value(QStringLiteral("file"))));
        ASSERT_FALSE(image.isNull()) << keys.value(QStringLiteral("file")).toStdString();
        std::set<QRgb> colours;
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(argb.pixel(x, y)) == 255) colours.insert(argb.pixel(x, y));
        // The sets must be equal: both colours have to appear, and a third opaque one, such as a
        // blended edge pixel, fails. Pixels that are not fully opaque were left out above.
        EXPECT_EQ(colours, (std::set<QRgb>{0xFF24211Du, 0xFFDDDDDCu}));
        const int left = keys.value(QStringLiteral("left")).toInt();
        const int top = keys.value(QStringLiteral("top")).toInt();
        const int width = keys.value(QStringLiteral("width")).toInt();
        const int height = keys.value(QStringLiteral("height")).toInt();
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        // The area is measured on a scale of 100 per side, not in pixels. Left 10 with width 85
        // ends at 95 and passes; left 20 with the same width ends at 105 and fails.
        EXPECT_LE(left + width, 100);
        EXPECT_LE(top + height, 100);
    }
}

// The editor draws a selected box's handles as grey rings on the picture's corners. A frame
// leaves the handle's part of every corner empty, so nothing of a frame stands where a handle
// stands or passes for one, in the editor or on a made page.
TEST(InputBoxTest, NoFrameDrawsOnTheCornersWhereHandlesGo) {
    constexpr int kHandleReach = 8;  // a 16-pixel handle centred on the corner
    const QDir folder(BinPath(QStringLiteral("QBKResource/InputBox")));
    const QStringList frames = folder.entryList({QStringLiteral("*.gif")}, QDir::Files);
    EXPECT_GE(frames.size(), 6);
    for (const QString& name : frames) {
        SCOPED_TRACE(name.toStdString());
        // Converting a null image gives a null image, so the check after the conversion still
        // catches a file that failed to load.
        const QImage image = QImage(folder.filePath(name)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        // These are the first column and row of the far corners: a width of 100 gives 92, so
        // columns 92 to 99 are examined.
        const int right = image.width() - kHandleReach, bottom = image.height() - kHandleReach;
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(right, bottom), QPoint(0, bottom)}) {
            int drawn = 0;
            // Faint pixels count as well: an alpha other than 0 is enough, unlike the opaque test
            // for seals.
            for (int y = corner.y(); y < corner.y() + kHandleReach; ++y)
                for (int x = corner.x(); x < corner.x() + kHandleReach; ++x) drawn += qAlpha(image.pixel(x, y)) != 0;
            EXPECT_EQ(drawn, 0) << "corner at " << corner.x() << "," << corner.y();
        }
    }
}

// ----------------------------------------------------------------------------------- music

// Duration of an MP3 file in seconds by walking its frames, or -1 when a frame header is broken.
double Mp3Seconds(const QByteArray& data) {
    // MPEG-1 layer III bitrates in kbit/s, indexed by the header's four bits. Index 0 means a free
    // bitrate and 15 is invalid; both are refused below because no frame length can be derived
    // from them.
    static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1};
    static const int kRates[4] = {44100, 48000, 32000, -1};
    qsizetype pos = 0;
    if (data.startsWith("ID3") && data.size() > 10) {
        const auto b = reinterpret_cast<const unsigned char*>(data.constData());
        // The ID3v2 size holds seven bits per byte and leaves out the 10-byte header. Size bytes
        // 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the first frame is sought at 267.
        pos = 10 + ((b[6] & 0x7F) << 21 | (b[7] & 0x7F) << 14 | (b[8] & 0x7F) << 7 | (b[9] & 0x7F));
    }
    long frames = 0;
    int rate = 0;
    while (pos + 4 <= data.size()) {
        const auto h = reinterpret_cast<const unsigned char*>(data.constData() + pos);
        // This must come before the sync check, which would take the tag for a broken frame and
        // return -1.
        if (data.mid(pos, 3) == "TAG" && data.size() - pos == 128) break;  // ID3v1 at the end
        // MPEG-1 layer III: sync bits, version 11, layer 01.
        if (h[0] != 0xFF || (h[1] & 0xFE) != 0xFA) return -1;
        const int bitrate = kBitrates[h[2] >> 4];
        rate = kRates[(h[2] >> 2) & 3];
        if (bitrate <= 0 || rate < 0) return -1;
        // A frame holds 1152 samples, hence 144 bytes per unit of bitrate over rate, rounded down,
        // plus one padding byte if flagged. At 128 kbit/s and 44100 Hz that is 18432000 / 44100 =
        // 417 bytes.
        pos += 144 * bitrate * 1000 / rate + ((h[2] >> 1) & 1);
        ++frames;
    }
    // The rate of the last frame is applied to all frames, so the result holds for files with one
    // sampling rate. No frame at all leaves the rate at 0 and gives -1.
    return rate > 0 ? frames * 1152.0 / rate : -1;
}

// Duration of a MIDI file in seconds (tempo changes in any track), or -1 when it is malformed.
double MidiSeconds(const QByteArray& data) {
    // Reads a big-endian 32-bit number. It does no bounds check; the callers make sure that four
    // bytes follow p.
    auto u32 = [&](qsizetype p) {
        const auto b = reinterpret_cast<const unsigned char*>(data.constData() + p);
        return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
    };
    // Fourteen bytes are the chunk name, its length and three 16-bit fields, so the fixed offsets
    // read below exist.
    if (!data.startsWith("MThd") || data.size() < 14) return -1;
    // Ticks per quarter note; the bytes 01 E0 give 480.
    const int division = (uchar(data[12]) << 8) | uchar(data[13]);
    // Goes by the header's stated length, so a longer header is stepped over correctly; the usual
    // length 6 leads to 14.
    qsizetype pos = 8 + u32(4);
    // Microseconds per quarter note by absolute tick, shared by all tracks. MIDI assumes 500000,
    // or 120 beats a minute, until told otherwise; a tempo event at tick 0 replaces this entry.
    std::map<long, quint32> tempos{{0, 500000}};
    long lastTick = 0;
    int notes = 0;
    while (pos + 8 <= data.size()) {
        if (data.mid(pos, 4) != "MTrk") return -1;
        const qsizetype end = pos + 8 + u32(pos + 4);
        if (end > data.size()) return -1;
        pos += 8;
        // Time and running status start afresh in each track, since tracks play side by side and
        // not one after another.
        long tick = 0;
        uchar status = 0;
        // Reads a variable-length number, seven bits per byte with the high bit meaning that more
        // follow, and moves pos past it. The bytes 83 60 give 3 * 128 + 96 = 480.
        auto readVlq = [&] {
            quint32 v = 0;
            uchar c;
            do { c = uchar(data[pos++]); v = (v << 7) | (c & 0x7F); } while ((c & 0x80) && pos < end);
            return v;
        };
        while (pos < end) {
            tick += readVlq();
            uchar byte = uchar(data[pos]);
            // A byte with the high bit clear is already data: the previous status still applies,
            // and pos must stay so that the byte is read as data.
            if (byte & 0x80) { status = byte; ++pos; }
            if (status == 0xFF) {
                const uchar type = uchar(data[pos++]);
                const quint32 length = readVlq();
                // Tempo change: three bytes of microseconds per quarter note, so 07 A1 20 is
                // 500000. Reading them doesn't move pos; the step below does that for all meta
                // events.
                if (type == 0x51 && length == 3)
                    tempos[tick] = quint32(uchar(data[pos])) << 16 | quint32(uchar(data[pos + 1])) << 8 | uchar(data[pos + 2]);
                pos += length;
            } else if (status == 0xF0 || status == 0xF7) {
                // Since C++17 the right side is evaluated first, so readVlq has already moved pos
                // past the length bytes when the length is added.
                pos += readVlq();
            } else {
                const uchar kind = status & 0xF0;
                // The low four bits are the channel and are masked off. A note-on with velocity 0
                // is a note-off by convention and isn't counted.
                if (kind == 0x90 && uchar(data[pos + 1]) > 0) ++notes;
                // Program change and channel pressure carry one data byte, the other channel
                // messages two. A wrong step here would misread all following events.
                pos += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            }
        }
        // The piece lasts as long as its longest track.
        lastTick = std::max(lastTick, tick);
        pos = end;
    }
    if (notes == 0 || division <= 0) return -1;
    double seconds = 0;
    // Adds up the stretches between tempo changes, which the map keeps in tick order. Changes at
    // or after the last tick have no effect.
    for (auto it = tempos.begin(); it != tempos.end() && it->first < lastTick; ++it) {
        const long next = std::next(it) == tempos.end() ? lastTick : std::min(lastTick, std::next(it)->first);
        // Ticks over division are quarter notes: 960 ticks at 480 and 500000 microseconds make 2 *
        // 0.5 = 1 second.
        seconds += double(next - it->first) / division * it->second / 1e6;
    }
    return seconds;
}

TEST(MusicTest, EveryPieceOpensAndLasts) {
    const QStringList mp3 = FilesIn(QStringLiteral("QBKResource/Music"), {QStringLiteral("*.mp3")});
    const QStringList midi = FilesIn(QStringLiteral("QBKResource/Music"), {QStringLiteral("*.mid")});
    EXPECT_GE(mp3.size(), 4);
    EXPECT_GE(midi.size(), 3);
    for (const QString& file : mp3) {
        const double seconds = Mp3Seconds(ReadAll(file));
        // The lower bound also catches broken files, for which the reader returns -1.
        EXPECT_GE(seconds, 30.0) << file.toStdString();
        EXPECT_LE(seconds, 300.0) << file.toStdString();
    }
    for (const QString& file : midi) {
        const double seconds = MidiSeconds(ReadAll(file));
        EXPECT_GE(seconds, 20.0) << file.toStdString();
        EXPECT_LE(seconds, 600.0) << file.toStdString();
    }
}

// The duration readers themselves, on a broken file of each kind.
TEST(MusicTest, BrokenFilesHaveNoDuration) {
    // A header for 128 kbit/s at 44100 Hz without padding. With the 413 zero bytes it makes
    // exactly the 417 bytes of one frame, so bytes appended later stand where the next header is
    // expected.
    QByteArray mp3("\xFF\xFB\x90\x00", 4);
    mp3 += QByteArray(413, '\0');
    EXPECT_NEAR(Mp3Seconds(mp3), 1152.0 / 44100, 1e-9);
    // Seven bytes are enough for the loop to try another header; fewer than four would be ignored
    // as a remainder.
    mp3 += QByteArray("garbage", 7);
    EXPECT_EQ(Mp3Seconds(mp3), -1);
    // The length is given because the data contains zero bytes. The 14-byte header and 12-byte
    // track are well formed, with only an end-of-track event, so the -1 comes from the note count.
    EXPECT_EQ(MidiSeconds(QByteArray("MThd\0\0\0\6\0\1\0\1\1\xE0MTrk\0\0\0\4\0\xFF\x2F\0", 26)), -1);  // no notes
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before the first picture is loaded, since Qt derives plugin search paths from the
    // application. QImage needs no GUI application, so the tests run without a display.
    QCoreApplication app(argc, argv);  // image format plugins
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
