// A magazine of 50 content spreads made from the maker's make page: the real main window, the
// editor control and the container library, as an author clicks "makebook" (name, author and
// category filled, the book written into the reader's book folder). Each spread holds four
// 640 × 480 JPEG photos placed as the picture drop places them. Only the make is timed; the
// magazine is composed again before each make, as a made book returns the window to the menu.
//
//   cmake --build build --target bench_maker_make && build/bench/bench_maker_make
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <filesystem>

#include "bench_photos.h"
#include "bench_qt_main.h"
#include "bench_maker_window.h"
#include "dialogs.h"
#include "frm_main.h"
#include "pages/page_build_qbk.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "platform/registry_store.h"
#include "widgets.h"
#include "workflow.h"

namespace {

constexpr int kContentSpreads = 50;
constexpr int kPhotos = 8;

void BM_MagazineMadeFromTheMakePage(benchmark::State& state) {
    qputenv("QBK_FLASH_ENGINE", "off");
    QTemporaryDir scratch;
    const QString root = scratch.path() + u'/';
    const maker::TStartOptions options =
        bench_maker::ScratchOptions(root, {"libOmbrevix.so", "QBKResource", "BookSort_*.ini"});
    std::vector<QString> photos;
    for (int i = 0; i < kPhotos; ++i) photos.push_back(bench_support::WritePhoto(scratch.path(), i));
    // Every message box (the success message) is answered at once.
    const maker::ModalAnswer previous = maker::SetModalAnswer([](QDialog&) { return 1; });

    maker::TFrmMain main(options);
    const QString readerDir = root + "reader/Reader/QBK/";
    QDir().mkpath(readerDir);
    main.Registry().SetString(platform::RegistryRoot::CurrentUser, u"Software\\Ombrevix\\Tolvo\\Reader", u"Path",
                              (root + "reader/QBKReader").toStdU16String());
    if (main.Editor() == nullptr) {
        state.SkipWithError("no editor control");
        return;
    }
    const QString book = readerDir + QStringLiteral("Magazine.QBK");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(book);
        main.Workflow->Main_FlashFSCommand(QStringLiteral("qbk"), QStringLiteral("2"));
        main.Btn_Mag_Edit->click();
        platform::TQBKMakerCtl& editor = *main.Editor();
        for (int page = 0; page < kContentSpreads; ++page) {
            main.Workflow->Btn_AddPage->click();
            for (int i = 0; i < 4; ++i)
                editor.AddImage(photos[static_cast<std::size_t>((page + i) % kPhotos)],
                                static_cast<std::int16_t>(30 + i * 210), static_cast<std::int16_t>(40 + (i % 2) * 160),
                                200, 150, 0);
        }
        main.Btn_Mag_MakeQBK->click();
        main.PageBuildQBKFile->Edit_BookName->setText(QStringLiteral("Magazine"));
        main.PageBuildQBKFile->Edit_AuthorName->setText(QStringLiteral("Bench"));
        state.ResumeTiming();
        main.Workflow->suiImageButton16Click(main.PageBuildQBKFile->suiImageButton16);
        state.PauseTiming();
        // The maker stays on the made project; the book is what tells the make went through.
        if (!QFileInfo::exists(book)) {
            state.SkipWithError("the magazine was not made");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["bookMB"] = static_cast<double>(QFileInfo(book).size()) / 1e6;
    maker::SetModalAnswer(previous);
}
BENCHMARK(BM_MagazineMadeFromTheMakePage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

QBK_QT_BENCHMARK_MAIN()
