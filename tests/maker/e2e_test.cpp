// The whole road of each book kind through the real main window, as an author walks it: the
// menu's script command, the steps with Next and Prior, the dialogs answered through their seams,
// the make page; then every book is read back with the container library from the reader's book
// folder, where the reader looks for it.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <iconv.h>
#include <zip.h>

#include <QLocale>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "dialogs.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "book_reader.h"
#include "maker_app_fixtures.h"
#include "maker_window.h"
#include "media/qbk_image_list.h"
#include "pages/page_background_set.h"
#include "pages/page_build_qbk.h"
#include "snapshot_flash.h"
#include "pages/page_edit_qbk.h"
#include "pages/page_picture_store.h"
#include "pages/txt_page_flash.h"
#include "pages/txt_page_import.h"
#include "platform/qstring_path.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "platform/registry_store.h"
#include "reader_layout.h"
#include "tbook_type.h"
#include "tqbk.h"
#include "widgets.h"
#include "workflow.h"

namespace {

using maker::TQBK;
using maker_test::FolderOf;
using maker_test::ReadFile;
using maker_test::WriteFile;
using maker_test::WritePicture;

std::u16string Wide(const QString& text) { return text.toStdU16String(); }

// Bytes of text in the given iconv encoding.
std::string Encoded(const QString& text, const char* encoding) {
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = ::iconv_open(encoding, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(static_cast<std::size_t>(utf8.size()) * 4, '\0');
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = static_cast<std::size_t>(utf8.size());
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = ::iconv(cd, &in, &inLeft, &to, &outLeft);
    ::iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) return {};
    out.resize(out.size() - outLeft);
    return out;
}

// What a reader program sees of a book, with the queries these tests read.
class Book : public maker_test::BookReader {
public:
    explicit Book(QString path) : BookReader(maker_test::ProgramBinDir() + "libOmbrevix.so", std::move(path)) {}
    int Kind() const { return IntOut("GetMatType"); }
    QString Name() const { return TextOut("GetBookName"); }
    QString Author() const { return TextOut("GetAutorName"); }
    int Category() const { return IntOut("GetBookType"); }
    int MusicType() const { return Call<int (*)(const char16_t*)>("GetMusicType"); }
    bool HasBackground(const QString& folder) const {
        return Call<int (*)(const char16_t*, const char16_t*, const char16_t*)>(
                   "GetBackgroundImage", Wide(folder + "left.jpg").c_str(), Wide(folder + "right.jpg").c_str()) == 1;
    }
    // The text of a text book as the reader gets it (UTF-16 after a byte-order mark).
    QString Text(const QString& out) const {
        if (Call<int (*)(const char16_t*, const char16_t*, int, int)>("NewGetData", Wide(out).c_str(), 0,
                                                                        Count()) <= 0)
            return {};
        const std::string bytes = ReadFile(out);
        if (bytes.size() < 2) return {};
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                  static_cast<qsizetype>((bytes.size() - 2) / 2));
    }
    // The pictures of a picture book, in page order, as the files the reader unpacks.
    std::vector<std::string> Pictures(const QString& folder) const {
        std::vector<std::string> pictures;
        for (const QString& page : UnpackPages(folder))
            pictures.push_back(page.isEmpty() ? std::string() : ReadFile(page));
        return pictures;
    }
};

// The header bytes by which the desktop's MIME database knows a book (the magic of the type's
// shared-mime-info package beside the programs).
std::string BookMagic() {
    const std::string xml = ReadFile(maker_test::ProgramBinDir() + "ombrevix-qbk.xml");
    const std::string key = "offset=\"0\" value=\"";
    const std::size_t start = xml.find(key);
    if (start == std::string::npos) return {};
    std::string magic;
    for (std::size_t i = start + key.size(); i + 3 < xml.size() && xml.compare(i, 2, "\\x") == 0; i += 4)
        magic += static_cast<char>(std::stoi(xml.substr(i + 2, 2), nullptr, 16));
    return magic;
}

void ExpectKnownByHeader(const QString& book) {
    const std::string magic = BookMagic();
    ASSERT_EQ(magic.size(), 16U);
    EXPECT_EQ(ReadFile(book).substr(0, magic.size()), magic) << book.toStdString();
}

class EndToEnd : public maker_test::MakerWindow {
protected:
    EndToEnd() {
        // The program folder: the container library and the shipped data set of the build.
        LinkProgramFiles({"libOmbrevix.so", "QBKResource", "BookSort_*.ini"});
        StartWindow();
        // The reader is installed: books go into its book folder, no save dialog is asked.
        readerDir_ = root_ + "reader/Reader/QBK/";
        QDir().mkpath(readerDir_);
        main_->Registry().SetString(platform::RegistryRoot::CurrentUser, u"Software\\Ombrevix\\Tolvo\\Reader", u"Path",
                                    Wide(root_ + "reader/QBKReader"));
        main_->show();
    }

    int Step() const { return main_->CurrentProject ? main_->CurrentProject->Step() : -1; }
    void Next() { main_->Btn_Next->click(); }
    void Prior() { main_->Btn_Prior->click(); }
    // The text import of the editing step: the file dialog answers with path.
    void ImportText(const QString& path) {
        openAnswer_ = path;
        main_->PageEditQBKFile->TxtPageImport->suiImageButton18->click();
        openAnswer_.clear();
    }
    // The make page: name, author and the category at the given positions of both boxes.
    std::int32_t FillMakePage(const QString& name, int first, int second) {
        maker::TPageBuildQBKFile* build = main_->PageBuildQBKFile;
        build->Edit_BookName->setText(name);
        build->Edit_AuthorName->setText(QStringLiteral("林晓"));
        build->Cmb_Sortone->setCurrentIndex(first);
        build->Cmb_SortTwo->setCurrentIndex(second);
        return main_->BookCategories->SecondLevelId(first, second);
    }
    void Make() { flow_->suiImageButton16Click(main_->PageBuildQBKFile->suiImageButton16); }
    // The book just made is announced, the window stays on the made project, and leaving it
    // (the question answered Discard) goes back to the menu.
    void ExpectMade(const QString& name) {
        ASSERT_FALSE(messages_.isEmpty());
        EXPECT_TRUE(messages_.last().startsWith(name + ".QBK ")) << messages_.last().toStdString();
        EXPECT_NE(main_->CurrentProject, nullptr);
        EXPECT_EQ(Page(), 4);
        // The make page gives the made book's size, whatever its kind.
        EXPECT_EQ(main_->PageBuildQBKFile->Lab_BookSize->text(),
                  QLocale::system().formattedDataSize(QFileInfo(readerDir_ + name + ".QBK").size(), 2,
                                                      QLocale::DataSizeTraditionalFormat));
        main_->suiImageButton67->click();
        EXPECT_EQ(main_->CurrentProject, nullptr);
        EXPECT_EQ(Page(), 0);
        EXPECT_FALSE(main_->Building);
        EXPECT_EQ(saveDialogs_, 0);  // the reader's book folder needs no save dialog
    }
    QString Folder(const QString& name, const QStringList& files) {
        const QString folder = root_ + name + u'/';
        int hue = 0;
        for (const QString& file : files) WritePicture(folder + file, 40, 30, QColor::fromHsv(hue += 40, 200, 220));
        return folder;
    }

    QString readerDir_;
};

// The average difference per channel of two pictures inside rect (both scaled to size first).
double Difference(const QImage& a, const QImage& b, QSize size, QRect rect) {
    const QImage x = a.scaled(size).convertToFormat(QImage::Format_RGB32);
    const QImage y = b.scaled(size).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = rect.top(); row <= rect.bottom(); ++row)
        for (int col = rect.left(); col <= rect.right(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * rect.width() * rect.height());
}

TEST_F(EndToEnd, TextBooksFromGbkAndUtf8) {
    ASSERT_NE(main_->Editor(), nullptr);
    QString text;
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("第%1段：春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。\n").arg(i).repeated(3);
    struct Case {
        const char* name;
        std::string bytes;
        int musicRow;  // the background step's music list; 0 takes a file through the dialog
    };
    const Case cases[] = {
        {"诗集GBK", Encoded(text, "GBK"), 1},
        {"诗集UTF8", "\xEF\xBB\xBF" + text.toStdString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const QString textFile = root_ + name + ".txt";
        WriteFile(textFile, c.bytes);
        messages_.clear();

        // Step 1: background and music.
        Menu("1");
        ASSERT_EQ(Step(), 1);
        ASSERT_EQ(Page(), 1);
        maker::TPageBackgroundSet* backgrounds = main_->PageBackgroundSet;
        ASSERT_GE(backgrounds->QBKImageList_Background->Count(), 3);
        QTest::mouseClick(backgrounds->QBKImageList_Background->Item(3), Qt::LeftButton);
        EXPECT_EQ(main_->CurrentProject->Background(), main_->BackgroundFiles[2]);
        QString music;
        if (c.musicRow > 0) {
            ASSERT_GT(backgrounds->Music_List->rowCount(), c.musicRow);
            music = main_->Folders.MusicDir + backgrounds->Music_List->item(c.musicRow, 1)->text();
            backgrounds->Music_ListClick(c.musicRow);
            backgrounds->StopMusic();
        } else {
            music = main_->Folders.MusicDir + "Quiet_Garden.mp3";
            openAnswer_ = music;
            backgrounds->Btn_BrowseMusic->click();
            openAnswer_.clear();
        }
        ASSERT_TRUE(music.endsWith(".mp3")) << music.toStdString();
        EXPECT_EQ(main_->CurrentProject->GetMusic(), music);

        // Step 2: the text attributes; step 3: the text and the cover text box.
        Next();
        EXPECT_EQ(main_->PageEditQBKFile->Notebook_TxtPage->currentIndex(), 0);
        Next();
        ASSERT_EQ(Step(), 3);
        EXPECT_EQ(Editor().BackgroundImage(), main_->BackgroundFiles[2]);
        ImportText(textFile);
        const int pages = Editor().GetTotalPage();
        ASSERT_GT(pages, 3);
        // The cover text-box drop of the side panel places its text box through this member
        // (template position and size, the cover font, the editor's own colours).
        Editor().GotoPage(0);
        const maker::TTextDocCoverFont& font = main_->CoverTextFont;
        ASSERT_EQ(Editor().AddTextBox(main_->Folders.InputBoxDir + "box_note.gif", 560, 120, 100, 100, 20, 10, 40, 20,
                                      -1, -1, font.FontName, static_cast<std::int32_t>(font.FontColor),
                                      static_cast<std::int16_t>(font.FontSize), static_cast<std::int16_t>(font.FontStyle),
                                      font.FontAlign),
                  1);
        // Prior and Next again keep the text.
        Prior();
        EXPECT_EQ(Step(), 2);
        Next();
        EXPECT_EQ(Editor().GetTotalPage(), pages);

        // Step 4: a refused make first, then the book.
        Next();
        ASSERT_EQ(Page(), 4);
        // The make page counts the pages the reader shows (at the book's size) and the editor's
        // when they differ.
        const int editorPages = 2 * (pages - 2);
        const int readerPages = main_->Workflow->ReaderPageCount();
        ASSERT_GT(readerPages, 0);
        const QString shownPages = main_->PageBuildQBKFile->Lab_BookPage->text();
        if (readerPages == editorPages)
            EXPECT_EQ(shownPages, QString::number(editorPages));
        else
            EXPECT_EQ(shownPages, QStringLiteral("阅读器中 %1 页（编辑器中 %2 页）").arg(readerPages).arg(editorPages));
        const std::int32_t category = FillMakePage(QString(), 2, 3);
        Make();
        EXPECT_EQ(messages_.last(), "请输入书籍名称");
        main_->PageBuildQBKFile->Edit_BookName->setText(name);
        Make();
        ExpectMade(name);

        const QString path = readerDir_ + name + ".QBK";
        ASSERT_TRUE(QFileInfo::exists(path)) << messages_.join('|').toStdString();
        ExpectKnownByHeader(path);
        const Book book(path);
        EXPECT_EQ(book.Kind(), 3);
        EXPECT_EQ(book.Name(), name);
        EXPECT_EQ(book.Author(), "林晓");
        // The header keeps the low byte of the second-level category id.
        EXPECT_GT(category, 255);
        EXPECT_EQ(book.Category(), category & 0xFF);
        EXPECT_EQ(book.MusicType(), 1);
        const QString out = root_ + "out-" + name + u'/';
        QDir().mkpath(out);
        EXPECT_EQ(book.Extract("GetMusic", out + "music.mp3"), 1);
        EXPECT_EQ(ReadFile(out + "music.mp3"), ReadFile(music));
        EXPECT_TRUE(book.HasBackground(out));
        ASSERT_EQ(book.Extract("GetCoverImage", out + "cover.jpg"), 1);
        // The cover is the default cover picture with the text box over it.
        const QImage cover(out + "cover.jpg");
        const QImage plain(main_->Folders.DefaultCoverDir + "cover.jpg");
        ASSERT_FALSE(cover.isNull());
        ASSERT_FALSE(plain.isNull());
        const QSize half(440, 630);
        EXPECT_GT(Difference(cover, plain, half, QRect(130, 130, 80, 80)),
                  Difference(cover, plain, half, QRect(130, 400, 80, 80)) + 10);
        QString stored = book.Text(out + "text.txt");
        // The reader lays the made book out in as many pages as the make page said.
        const maker::TTextDocFont& textFont = main_->TextDocFont;
        EXPECT_EQ(static_cast<int>(reader::ReaderPageStarts(
                      stored, {textFont.FontSize + textFont.CharSpace, textFont.FontSize + textFont.LineSpace,
                               textFont.Horizontal == 1 ? 1 : 0})
                                       .size()),
                  readerPages);
        stored.remove(u'\r');
        EXPECT_EQ(stored, text);

        // The same name again is refused and writes nothing.
        Menu("1");
        main_->Btn_Text_Edit->click();
        ImportText(textFile);
        main_->Btn_Text_MakeQBK->click();
        FillMakePage(name, 0, 0);
        const qint64 size = QFileInfo(path).size();
        Make();
        EXPECT_EQ(messages_.last(), QStringLiteral("书名为<<%1>>的书籍文件已经存在，请重新设置书籍名称").arg(name));
        EXPECT_EQ(QFileInfo(path).size(), size);
        EXPECT_EQ(Step(), 4);
        main_->suiImageButton67->click();
    }
}

TEST_F(EndToEnd, FlashBookFromAGeneratedMovie) {
    const QString movie = maker_test::ProgramBinDir() + "samples/sample.swf";
    ASSERT_TRUE(QFileInfo::exists(movie));
    Menu("3");
    ASSERT_EQ(Step(), 1);
    EXPECT_EQ(main_->PageEditQBKFile->Notebook_TxtPage->currentIndex(), 2);
    openAnswer_ = movie;
    main_->PageEditQBKFile->TxtPageFlash->Btn_ImportSwf->click();
    EXPECT_EQ(main_->CurrentProject->FlashMovie(), movie);
    Next();
    Prior();
    EXPECT_EQ(main_->CurrentProject->FlashMovie(), movie);
    // The make page comes at once while the movie's first frame is taken for the cover: what
    // the author types meanwhile goes into its fields; making and going back wait for it.
    int pageMeanwhile = -1;
    bool makeMeanwhile = true, priorMeanwhile = true;
    QString hintMeanwhile;  // what the cover preview says while it waits
    const auto coverHint = [this] {
        return main_->PageBuildQBKFile->Image_CoverPreview->findChild<QLabel*>(QStringLiteral("Lab_CoverComing"));
    };
    main_->Workflow->SnapshotMovie = [&](const QString& from, const QString& cover) {
        pageMeanwhile = Page();
        makeMeanwhile = main_->PageBuildQBKFile->suiImageButton16->isEnabled();
        priorMeanwhile = main_->Btn_Prior->isEnabled();
        if (QLabel* hint = coverHint(); hint != nullptr && hint->isVisible()) hintMeanwhile = hint->text();
        return maker::SnapshotFlash(from, cover, false);
    };
    Next();
    main_->Workflow->SnapshotMovie = nullptr;
    ASSERT_EQ(Page(), 4);
    EXPECT_EQ(pageMeanwhile, 4);
    EXPECT_FALSE(makeMeanwhile);
    EXPECT_FALSE(priorMeanwhile);
    EXPECT_FALSE(hintMeanwhile.isEmpty()) << "the waiting preview says what it waits for";
    EXPECT_EQ(coverHint(), nullptr) << "and says nothing once the cover is there";
    EXPECT_TRUE(main_->PageBuildQBKFile->suiImageButton16->isEnabled());
    EXPECT_TRUE(main_->Btn_Prior->isEnabled());
    const std::int32_t category = FillMakePage(QStringLiteral("Sample movie"), 2, 1);
    Make();
    ExpectMade("Sample movie");

    const QString path = readerDir_ + "Sample movie.QBK";
    ExpectKnownByHeader(path);
    const Book book(path);
    EXPECT_EQ(book.Kind(), 4);
    EXPECT_EQ(book.Name(), "Sample movie");
    EXPECT_EQ(book.Author(), "林晓");
    EXPECT_EQ(book.Category(), category & 0xFF);
    EXPECT_EQ(book.MusicType(), 0);
    EXPECT_EQ(book.Extract("UnTarSingleFile", root_ + "movie.swf"), 1);
    EXPECT_EQ(ReadFile(root_ + "movie.swf"), ReadFile(movie));
}

TEST_F(EndToEnd, PictureBookFromTwoFoldersWithOneItemMoved) {
    const QString first = Folder("spring", {"a.jpg", "b.bmp", "notes.txt"});
    const QString second = Folder("autumn", {"c.BMP", "d.jpeg"});
    Menu("5");
    ASSERT_EQ(Step(), 1);
    maker::TTxtPageFlash* page = main_->PageEditQBKFile->TxtPageFlash;
    folderAnswer_ = first;
    page->Btn_ImporteBOOKPic->click();
    folderAnswer_ = second;
    page->Btn_ImporteBOOKPic->click();
    ASSERT_EQ(page->List_eBOOKPicLib->topLevelItemCount(), 4);
    // The first picture goes one place down: b, a, c, d.
    page->List_eBOOKPicLib->setCurrentItem(page->List_eBOOKPicLib->topLevelItem(0));
    page->Btn_eBOOKMoveDown->click();
    const QStringList order{first + "b.bmp", first + "a.jpg", second + "c.BMP", second + "d.jpeg"};
    ASSERT_EQ(page->PicturePaths(), order);
    Next();
    Prior();
    EXPECT_EQ(page->PicturePaths(), order);
    Next();
    EXPECT_EQ(main_->PageBuildQBKFile->Lab_BookPage->text(), "4");  // the make page counts the pictures
    const std::int32_t category = FillMakePage(QStringLiteral("四季"), 0, 3);
    Make();
    ExpectMade(QStringLiteral("四季"));

    ExpectKnownByHeader(readerDir_ + "四季.QBK");
    const Book book(readerDir_ + "四季.QBK");
    EXPECT_EQ(book.Kind(), 2);
    EXPECT_EQ(book.Name(), "四季");
    EXPECT_EQ(book.Author(), "林晓");
    EXPECT_EQ(book.Category(), category & 0xFF);
    EXPECT_EQ(book.Count(), 4);
    EXPECT_EQ(book.MusicType(), 0);
    std::vector<std::string> expected;
    for (const QString& picture : order) expected.push_back(ReadFile(picture));
    EXPECT_EQ(book.Pictures(root_ + "pages/"), expected);
}

TEST_F(EndToEnd, MagazineDraftHoldsTheDocumentAndTheDescription) {
    const QString pictures = Folder("library", {"p1.bmp", "p2.bmp"});
    Menu("2");
    Next();  // the picture library
    ASSERT_EQ(Page(), 2);
    maker::TPagePictureStoreHouse* store = main_->PagePictureStore;
    store->SetRootPath(pictures);
    store->SelectFile(pictures);
    store->Btn_AddPicToLibraryClick();
    ASSERT_EQ(main_->CurrentProject->Pictures().size(), 2U);
    Next();
    flow_->Btn_AddPage->click();
    Editor().AddImage(pictures + "p1.bmp", 0, 0, 440, 630, 0);
    Next();
    FillMakePage(QStringLiteral("草稿"), 0, 0);
    flow_->suiImageButton16Click(main_->PageBuildQBKFile->Btn_SaveDraft);
    EXPECT_EQ(messages_.last(), "保存草稿文件成功");
    EXPECT_NE(main_->CurrentProject, nullptr);  // a draft keeps the project

    const QString draft = main_->Folders.DraftDir + "草稿.ebb";
    int error = 0;
    zip_t* archive = zip_open(draft.toUtf8().constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    QStringList names;
    QByteArray description;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        const QString entry = QString::fromUtf8(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
        names << entry;
        if (entry.endsWith(".XML")) {
            zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
            ASSERT_NE(file, nullptr);
            char buffer[4096];
            for (zip_int64_t n; (n = zip_fread(file, buffer, sizeof buffer)) > 0;) description.append(buffer, n);
            zip_fclose(file);
        }
    }
    zip_close(archive);
    names.sort();
    EXPECT_EQ(names, (QStringList{"草稿.QBKx", "草稿.XML"}));
    EXPECT_TRUE(description.contains("p1.bmp"));
    EXPECT_TRUE(description.contains("p2.bmp"));
    EXPECT_LT(description.indexOf("p1.bmp"), description.indexOf("p2.bmp"));

    // The same draft name again is refused.
    flow_->suiImageButton16Click(main_->PageBuildQBKFile->Btn_SaveDraft);
    EXPECT_EQ(messages_.last(), "该草稿文件已经存在，请重新设置书籍名称");
}

}  // namespace

// Names as Windows archives and old sticks leave them. Each list reads exactly the file named,
// the made book holds every picture, and the author reads the GBK name decoded.
class NamesAsBytes : public EndToEnd {
protected:
    struct Name {
        const char* label;
        std::string bytes;
        QString shown;  // as the author reads it (the system language is simplified Chinese)
    };
    static std::vector<Name> Names() {
        return {
            {"UTF-8 Chinese", "春天.jpg", QStringLiteral("春天.jpg")},
            // 中文 in GBK, not UTF-8 (some GBK names, such as 图片, happen to be UTF-8 too).
            {"GBK bytes", "\xD6\xD0\xCE\xC4.jpg", QStringLiteral("中文.jpg")},
            {"a lone 0xFF", "b\xFF.jpg", QStringLiteral("b\uFFFD.jpg")},
            {"a leading dash", "-dash.jpg", QStringLiteral("-dash.jpg")},
            {"a newline", "new\nline.jpg", QStringLiteral("new\nline.jpg")},
        };
    }
    static QString Exact(const std::string& bytes) { return platform::QStringFromPathBytes(bytes); }
    // One picture of its own colour for every name; the paths in the byte-exact form.
    QStringList NamedFolder(const QString& name) {
        QStringList paths;
        int hue = 0;
        for (const Name& n : Names()) {
            paths << root_ + name + u'/' + Exact(n.bytes);
            WritePicture(paths.back(), 40, 30, QColor::fromHsv(hue += 60, 255, 255));
        }
        return paths;
    }
    static QColor ColourOf(const QString& path) {
        const QImage picture = QImage::fromData(QByteArray::fromStdString(ReadFile(path)));
        return picture.isNull() ? QColor() : picture.pixelColor(picture.width() / 2, picture.height() / 2);
    }
};

TEST_F(NamesAsBytes, PictureBookFromTheFolderHoldsEveryFileAsItIs) {
    const QStringList paths = NamedFolder("archive");
    Menu("5");
    maker::TTxtPageFlash* page = main_->PageEditQBKFile->TxtPageFlash;
    folderAnswer_ = root_ + "archive";
    page->Btn_ImporteBOOKPic->click();
    EXPECT_EQ(messages_, QStringList()) << "nothing is left out";
    QStringList listed = page->PicturePaths();
    ASSERT_EQ(listed.size(), paths.size());
    QStringList shown;
    for (int i = 0; i < page->List_eBOOKPicLib->topLevelItemCount(); ++i)
        shown << page->List_eBOOKPicLib->topLevelItem(i)->text(0);
    for (const Name& n : Names()) EXPECT_TRUE(shown.contains(n.shown)) << n.label << ": " << shown.join(u'|').toStdString();
    QStringList sorted = listed;
    sorted.sort();
    QStringList expectedPaths = paths;
    expectedPaths.sort();
    EXPECT_EQ(sorted, expectedPaths);
    Next();
    FillMakePage(QStringLiteral("旧图"), 0, 3);
    Make();
    ExpectMade(QStringLiteral("旧图"));
    const Book book(readerDir_ + "旧图.QBK");
    std::vector<std::string> expected;
    for (const QString& picture : listed) expected.push_back(ReadFile(picture));
    EXPECT_EQ(book.Pictures(root_ + "pages/"), expected);
}

TEST_F(NamesAsBytes, PictureLibraryTakesEveryFileAndTheEditorPlacesIt) {
    const QStringList paths = NamedFolder("library");
    Menu("2");
    Next();
    ASSERT_EQ(Page(), 2);
    maker::TPagePictureStoreHouse* store = main_->PagePictureStore;
    store->SetRootPath(root_);
    store->SelectFile(root_ + "library");
    store->Btn_AddPicToLibraryClick();
    EXPECT_EQ(messages_, QStringList()) << "nothing is left out";
    const auto& pictures = main_->CurrentProject->Pictures();
    ASSERT_EQ(pictures.size(), static_cast<std::size_t>(paths.size()));
    Next();
    flow_->Btn_AddPage->click();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QString& picture = pictures[i].PicName;
        SCOPED_TRACE(platform::PathDisplayQString(picture).toStdString());
        EXPECT_TRUE(paths.contains(picture));
        // The thumbnail shows that very file, and the editor takes it.
        const QImage thumbnail = store->QBKImageList_Tag->Item(static_cast<int>(i) + 1)->pixmap().toImage();
        EXPECT_EQ(thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2), ColourOf(picture));
        EXPECT_GE(Editor().AddImage(picture, 0, 0, 100, 100, 0), 0);
    }
}

TEST_F(NamesAsBytes, BackgroundThroughTheDialogAndTextBookFromAGbkNamedFile) {
    const QString background = root_ + "bg/" + Exact("\xB1\xB3\xBE\xB0.bmp");  // 背景 in GBK
    WritePicture(background, 88, 126, QColor(20, 160, 60));
    // Two names that Qt's dialog shows alike: which one was meant cannot be told.
    WritePicture(root_ + "bg/" + Exact("x\xFE.bmp"), 8, 8, Qt::red);
    WritePicture(root_ + "bg/" + Exact("x\xFF.bmp"), 8, 8, Qt::blue);
    QString text;
    for (int i = 0; i < 20; ++i) text += QStringLiteral("第%1段：床前明月光，疑是地上霜。\n").arg(i);
    const QString textFile = root_ + Exact(Encoded(QStringLiteral("诗集"), "GBK") + ".txt");
    WriteFile(textFile, Encoded(text, "GBK"));

    Menu("1");
    maker::TPageBackgroundSet* backgrounds = main_->PageBackgroundSet;
    // What Qt's dialog answers: each byte that is not UTF-8 became U+FFFD.
    const auto lossy = [](const QString& path) { return QFile::decodeName(platform::PathBytesFromQString(path)); };
    const QString before = main_->CurrentProject->Background();
    openAnswer_ = lossy(root_ + "bg/" + Exact("x\xFE.bmp"));
    backgrounds->Btn_BrowseBackground->click();
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("无法分辨"))) << messages_[0].toStdString();
    EXPECT_EQ(main_->CurrentProject->Background(), before);
    messages_.clear();
    openAnswer_ = lossy(background);
    backgrounds->Btn_BrowseBackground->click();
    EXPECT_EQ(main_->CurrentProject->Background(), background);
    EXPECT_EQ(backgrounds->edtimg->text(), root_ + QStringLiteral("bg/背景.bmp"));

    Next();
    Next();
    ImportText(lossy(textFile));
    ASSERT_GT(Editor().GetTotalPage(), 2) << messages_.join('|').toStdString();
    Next();
    FillMakePage(QStringLiteral("诗集"), 0, 0);
    Make();
    ExpectMade(QStringLiteral("诗集"));
    const Book book(readerDir_ + "诗集.QBK");
    const QString out = root_ + "out/";
    QDir().mkpath(out);
    QString stored = book.Text(out + "text.txt");
    stored.remove(u'\r');
    EXPECT_EQ(stored, text);
    ASSERT_TRUE(book.HasBackground(out));
    const QImage left(out + "left.jpg");
    ASSERT_FALSE(left.isNull());
    const QColor seen = left.pixelColor(left.width() / 2, left.height() / 2);
    EXPECT_NEAR(seen.green(), 160, 24);
    EXPECT_NEAR(seen.red(), 20, 24);
}

// A magazine and a picture book start in the category made for them; the other kinds at the
// first entry, and nothing of one book's category stays for the next.
TEST_F(EndToEnd, EachKindStartsInItsCategory) {
    ASSERT_NE(main_->BookCategories, nullptr);
    const maker::TBookType& categories = *main_->BookCategories;
    maker::TPageBuildQBKFile* build = main_->PageBuildQBKFile;
    const struct {
        const char* menu;
        std::int32_t category;
    } cases[] = {{"2", 901}, {"1", categories.SecondLevelId(0, 0)}, {"5", 902}, {"3", categories.SecondLevelId(0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        Menu(c.menu);
        ASSERT_NE(main_->CurrentProject, nullptr);
        EXPECT_EQ(categories.SecondLevelId(build->Cmb_Sortone->currentIndex(), build->Cmb_SortTwo->currentIndex()),
                  c.category);
        main_->suiImageButton67->click();
        ASSERT_EQ(main_->CurrentProject, nullptr);
    }
}
