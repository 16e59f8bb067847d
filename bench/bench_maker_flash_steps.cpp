// A Flash book's steps in the real main window, as an author moves through them: the movie
// imported on the Flash step plays in the editor; Next goes to the make page, whose cover is a
// snapshot of the movie's first frame; Prior comes back to the Flash step, where the movie is
// on screen again. The web engine plays the movies; a player that goes leaves its page warm
// for the next one.
// Timed, per round after a first round that is left out:
//   next_ms  Next pressed until the make page shows the cover taken from the movie;
//   back_ms  Prior pressed until the movie stands in the editor with no loading hint over it.
// Counters of the start: menu_first_frame_ms, the menu movie's first frame (the author then
// reads the menu for 3 s before picking the Flash book); editor_first_frame_ms, the imported
// movie's first frame in the editor (whose control starts a player page of its own); and
// first_next_ms / first_back_ms, the first round (the cover's snapshot starting a page too).
//
//   cmake --build build --target bench_maker_flash_steps
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/bench/bench_maker_flash_steps
//   (or QT_QPA_PLATFORM=offscreen)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <functional>

#include "bench_maker_window.h"
#include "dialogs.h"
#include "frm_main.h"
#include "pages/page_build_qbk.h"
#include "pages/page_edit_qbk.h"
#include "pages/page_select_type.h"
#include "pages/txt_page_flash.h"
#include "platform/qt/flash_player.h"
#include "widgets.h"
#include "workflow.h"

namespace {

// Runs the event loop until done() holds; the milliseconds it took, or -1 after timeoutMs.
double WaitMs(const std::function<bool()>& done, int timeoutMs = 120000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void BM_FlashStepNextAndBack(benchmark::State& state) {
    QTemporaryDir scratch;
    const QString root = scratch.path() + u'/';
    // The menu movies too: the window plays its menu as the maker does.
    const maker::TStartOptions options = bench_maker::ScratchOptions(
        root, {"libOmbrevix.so", "QBKResource", "BookSort_*.ini", "main_r_*.swf", "main_r_*.layer*"});
    // Every message box is answered at once.
    const maker::ModalAnswer previous = maker::SetModalAnswer([](QDialog&) { return 1; });

    maker::TFrmMain main(options);
    main.show();
    if (main.Editor() == nullptr) {
        state.SkipWithError("no editor control");
        return;
    }
    // As an author starts: the menu movie plays, the author reads the menu for a few seconds,
    // then picks the Flash book.
    bool menuShown = false;
    QObject::connect(main.PageSelectType->Main_Flash, &platform::FlashPlayer::FrameShown, qApp,
                     [&menuShown] { menuShown = true; });
    QElapsedTimer menu;
    menu.start();
    if (WaitMs([&menuShown] { return menuShown; }) < 0) {
        state.SkipWithError("the menu movie was never drawn (is the web engine there?)");
        return;
    }
    state.counters["menu_first_frame_ms"] = static_cast<double>(menu.nsecsElapsed()) / 1e6;
    WaitMs([] { return false; }, 3000);
    main.Workflow->Main_FlashFSCommand(QStringLiteral("qbk"), QStringLiteral("3"));
    main.PageEditQBKFile->TxtPageFlash->ImportSwf(QStringLiteral(QBK_BENCH_MOVIE));
    // The editor control is a module with a player class of its own build: found by its class
    // name.
    QWidget* player = nullptr;
    for (QWidget* widget : main.PageEditQBKFile->findChildren<QWidget*>())
        if (widget->inherits("platform::FlashPlayer")) player = widget;
    if (player == nullptr) {
        state.SkipWithError("no Flash player in the editor");
        return;
    }
    // The movie stands in the editor: the player is shown, and its loading hint came (the web
    // view took the movie) and went (the first frame is drawn).
    const auto movieOnScreen = [player] {
        if (!player->isVisible()) return false;
        QWidget* hint = player->findChild<QWidget*>(QStringLiteral("FlashLoading"));
        return hint != nullptr && !hint->isVisible();
    };
    maker::TImage* cover = main.PageBuildQBKFile->Image_CoverPreview;
    const auto coverShown = [&main, cover] {
        return main.PageControl->currentIndex() == 4 && !cover->Picture().isNull();
    };
    // Next, then Prior; false when a step did not arrive.
    double nextMs = 0, backMs = 0;
    const auto round = [&] {
        QElapsedTimer timer;
        timer.start();
        main.Workflow->Btn_NextClick();
        if (WaitMs(coverShown) < 0) return false;
        nextMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        main.Workflow->Btn_PriorClick();
        if (WaitMs(movieOnScreen) < 0) return false;
        backMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        return true;
    };
    QElapsedTimer first;
    first.start();
    if (WaitMs(movieOnScreen) < 0) {
        state.SkipWithError("the movie was never drawn in the editor (is the web engine there?)");
        return;
    }
    state.counters["editor_first_frame_ms"] = static_cast<double>(first.nsecsElapsed()) / 1e6;
    if (!round()) {
        state.SkipWithError("the first round did not arrive");
        return;
    }
    state.counters["first_next_ms"] = nextMs;
    state.counters["first_back_ms"] = backMs;
    double nextTotal = 0, backTotal = 0;
    for (auto _ : state) {
        if (!round()) {
            state.SkipWithError("a step did not arrive");
            break;
        }
        nextTotal += nextMs;
        backTotal += backMs;
        state.SetIterationTime((nextMs + backMs) / 1000.0);
    }
    state.counters["next_ms"] = benchmark::Counter(nextTotal, benchmark::Counter::kAvgIterations);
    state.counters["back_ms"] = benchmark::Counter(backTotal, benchmark::Counter::kAvgIterations);
    maker::SetModalAnswer(previous);
}
BENCHMARK(BM_FlashStepNextAndBack)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QBK_FLASH_ENGINE")) qputenv("QBK_FLASH_ENGINE", QBK_BENCH_ENGINE);
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    platform::FlashPlayer::PrepareApplication();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
