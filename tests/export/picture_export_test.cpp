// Picture books out as CBZ and PDF, Flash books as their movie.
#include <gtest/gtest.h>
#include <zip.h>

#include <regex>

#include "book_export.h"
#include "container_linked.h"
#include "export_fixtures.h"
#include "ombrevix.h"
#include "picture_pdf.h"
#include "platform/text.h"
#include "test_support.h"

using namespace export_test;
using qbkexport::ExportBook;
using qbkexport::ExportFormat;
using qbkexport::ExportRequest;
using qbkexport::ExportResult;
using testing_support::ScratchDir;

namespace {

// Exports small picture and Flash books through ExportBook and checks the files against what the
// container library itself extracts, the source pictures' proportions, or the original movie
// bytes. MakeAlbum gives the CBZ and PDF tests the same book: a cover, three pictures and a back
// cover, hence five pages in both. Export turns a path pair and a format into a request and runs
// it on the linked container library. Each test works in its own scratch folder, so none depends
// on another's files.
struct Sized {
    int width, height;
};
// The aspects are 1.33, 0.5 and 1.0, all different, so a swapped or repeated page fails the ratio
// check of the PDF test. The array order is the reading order.
const Sized kPages[] = {{200, 150}, {150, 300}, {240, 240}};

// A picture book of three pictures of different aspects, with a cover and a back cover.
fs::path MakeAlbum(const ScratchDir& dir) {
    std::vector<fs::path> pictures;
    for (std::size_t i = 0; i < std::size(kPages); ++i) {
        pictures.push_back(dir / ("page" + std::to_string(i) + ".jpg"));
        // Seeds 1 to 3 here and 10 and 11 for the covers make every JPEG differ. The byte
        // comparison can then tell even the two covers apart, which share the size 160 × 200.
        Picture(pictures.back(), static_cast<int>(i) + 1, kPages[i].width, kPages[i].height);
    }
    Picture(dir / "cover.jpg", 10, 160, 200);
    Picture(dir / "back.jpg", 11, 160, 200);
    // The ampersand in the name makes the CBZ test show that ComicInfo.xml is escaped.
    MakePictureBook(dir / "album.qbk", pictures, dir / "cover.jpg", dir / "back.jpg", "Album & Co", "Painter");
    return dir / "album.qbk";
}

ExportResult Export(const fs::path& book, const fs::path& out, ExportFormat format, bool linkedPdf = true) {
    ExportRequest request;
    request.book = book.string();
    request.output = out.string();
    request.format = format;
    // True passes the writer in as a function; false leaves pdfWriter unset and names the folder
    // of the module instead. Formats other than PDF just take the default.
    if (linkedPdf) request.pdfWriter = qbkexport::WritePicturePdf;
    else request.moduleFolder = QBK_BIN_DIR;
    return ExportBook(qbkexport::LinkedContainerApi(), request);
}

// The container library takes UTF-16 paths. Callers use c_str() on the returned temporary, which
// lives only until the end of that call's full expression.
std::u16string U16(const fs::path& path) { return platform::Utf8ToUtf16(path.string()); }

}  // namespace

TEST(Cbz, PagesInOrderWithTheBytesGetDataGivesAndComicInfo) {
    ScratchDir dir;
    const fs::path book = MakeAlbum(dir);
    const ExportResult result = Export(book, dir / "album.cbz", ExportFormat::Cbz);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.pages, 5u);

    // What the library gives for each page.
    fs::create_directories(dir / "pages");
    ASSERT_EQ(GetData(U16(book).c_str(), U16(dir.Path().string() + "/pages/").c_str(), 0, 3), 1);
    ASSERT_EQ(GetCoverImage(U16(book).c_str(), U16(dir / "pages/cover").c_str()), 1);
    ASSERT_EQ(GetBackCoverImage(U16(book).c_str(), U16(dir / "pages/back").c_str()), 1);
    // The library numbers its extracted pictures from 0, while the CBZ gives 0000 to the cover:
    // picture 0 is page 0001 and the back cover, after three pictures, is 0004.
    const std::vector<std::pair<std::string, fs::path>> expected = {
        {"0000-cover.jpg", dir / "pages/cover"},
        {"0001.jpg", dir / "pages/~TolvoSwap0.swp"},
        {"0002.jpg", dir / "pages/~TolvoSwap1.swp"},
        {"0003.jpg", dir / "pages/~TolvoSwap2.swp"},
        {"0004-back-cover.jpg", dir / "pages/back"},
    };

    int code = 0;
    zip_t* zip = zip_open((dir / "album.cbz").c_str(), ZIP_RDONLY, &code);
    ASSERT_NE(zip, nullptr);
    std::vector<std::string> names;
    std::string info;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        const std::string name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        // stat.size is the uncompressed length, so the comparison works whether an entry is stored
        // or deflated.
        std::string bytes(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        // The metadata is set aside, so its place in the archive does not affect the page order
        // check.
        if (name == "ComicInfo.xml") {
            info = bytes;
            continue;
        }
        names.push_back(name);
        const auto wanted = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == name; });
        // An unexpected entry fails here; a missing, doubled or misplaced page is caught by
        // comparing names with order after the loop.
        ASSERT_NE(wanted, expected.end()) << name;
        EXPECT_EQ(bytes, Slurp(wanted->second)) << name;
    }
    zip_discard(zip);
    std::vector<std::string> order;
    for (const auto& e : expected) order.push_back(e.first);
    EXPECT_EQ(names, order);
    EXPECT_NE(info.find("<Title>Album &amp; Co</Title>"), std::string::npos) << info;
    EXPECT_NE(info.find("<Writer>Painter</Writer>"), std::string::npos) << info;
    EXPECT_NE(info.find("<PageCount>5</PageCount>"), std::string::npos) << info;
    EXPECT_NE(info.find("<Page Image=\"0\" Type=\"FrontCover\"/>"), std::string::npos) << info;
}

TEST(Pdf, OnePagePerPictureAtItsAspectLinkedOrAsModule) {
    ScratchDir dir;
    const fs::path book = MakeAlbum(dir);
    for (const bool linked : {true, false}) {
        const fs::path pdf = dir / (linked ? "linked.pdf" : "module.pdf");
        const ExportResult result = Export(book, pdf, ExportFormat::Pdf, linked);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.pages, 5u);
        if (!HavePdfinfo()) {
            // Without poppler: the page objects in the file.
            const std::string bytes = Slurp(pdf);
            // The class [^s] keeps out the page tree node: "/Type /Page" followed by a line break
            // counts, "/Type /Pages" does not. Only the number of pages is checked on this branch.
            const std::regex page("/Type\\s*/Page[^s]");
            EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()), 5);
            continue;
        }
        // With a page range, pdfinfo prints one numbered size line for each page. The range ends
        // at 5, so a sixth page would show only in the "Pages:" total.
        const ProgramRun run = RunProgram({"pdfinfo", "-f", "1", "-l", "5", pdf.string()}, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(std::regex_search(run.out, std::regex("Pages: +5\\n"))) << run.out;
        const std::vector<Sized> sizes = {{160, 200}, kPages[0], kPages[1], kPages[2], {160, 200}};
        const std::regex line("Page +([0-9]+) size: +([0-9.]+) x ([0-9.]+) pts");
        int seen = 0;
        for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), line); it != std::sregex_iterator(); ++it) {
            // pdfinfo counts from 1: page 3 becomes index 2, the second picture, 150 × 300, with
            // ratio 0.5.
            const int index = std::stoi((*it)[1]) - 1;
            const double width = std::stod((*it)[2]), height = std::stod((*it)[3]);
            EXPECT_NEAR(width / height, static_cast<double>(sizes[index].width) / sizes[index].height, 0.01)
                << "page " << index + 1;
            ++seen;
        }
        // Without this count the loop would pass when no line matched the pattern.
        EXPECT_EQ(seen, 5);
    }
}

TEST(Swf, AFlashBookGivesBackItsMovieAsUnwrapDoes) {
    ScratchDir dir;
    std::vector<std::uint8_t> movie = testing_support::PatternBytes(5000, 3);
    // FWS is the signature of an uncompressed SWF. The rest is pattern data, since the test is
    // about getting the same bytes back.
    movie[0] = 'F', movie[1] = 'W', movie[2] = 'S';
    testing_support::WriteBytes(dir / "movie.swf", movie);
    ASSERT_EQ(TarSingleFile(U16(dir / "movie.swf").c_str(), U16(dir / "movie.qbk").c_str(), 0, u"A", u"M",
                            OMBREVIX_MATERIAL_SINGLE_FILE),
              1);
    const ExportResult result = Export(dir / "movie.qbk", dir / "out.swf", ExportFormat::Swf);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(testing_support::ReadBytes(dir / "out.swf"), movie);
    // A Flash book goes out as its movie and is refused as EPUB.
    EXPECT_FALSE(Export(dir / "movie.qbk", dir / "out.epub", ExportFormat::Epub).ok);
}
