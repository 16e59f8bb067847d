// QBKReader on a text book holding 10 MB of text (mixed Chinese and ASCII, both layouts):
// opening it to its first page spread, drawn, and turning one page, drawn; against cp of the
// same book in the same run. Goals: open within 0.5 s, a page turn within 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "ombrevix.h"
#include "reader_window.h"
#include "spread_view.h"

namespace {

using bench_support::Cp;
using bench_support::U16;

constexpr std::size_t kTextBytes = 10u << 20;  // stored UTF-16 bytes

struct Files {
    std::filesystem::path dir, text, books[2], copy;
    Files() {
        dir = bench_support::MakeScratchFolder();
        text = dir / "text.txt";
        copy = dir / "copy.qbk";
        bench_support::WriteMixedText(text, kTextBytes);
        for (int layout = 0; layout < 2; ++layout) {
            books[layout] = dir / ("book" + std::to_string(layout) + ".qbk");
            TarTxtFile(U16(text).c_str(), U16(books[layout]).c_str(), u"Bench", u"Author",
                       u"SimSun", 1, 1, layout, 24, 0, 2, 2, nullptr, nullptr, nullptr, nullptr, 0,
                       nullptr);
        }
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

Files& Shared() {
    static Files files;
    return files;
}

std::unique_ptr<reader::ReaderWindow> MakeWindow() {
    auto& files = Shared();
    return std::make_unique<reader::ReaderWindow>(reader::ReaderWindow::Options{
        QStringLiteral(QBK_BENCH_LIBRARY), QString::fromStdString((files.dir / "shelf").string()),
        platform::RegistryStore(files.dir / "reg")});
}

// The spread shown, drawn as the window draws it at 1000 × 720.
void Draw(reader::ReaderWindow& window) {
    static QImage canvas(1000, 720, QImage::Format_RGB32);
    QPainter painter(&canvas);
    reader::DrawSpread(painter, *window.Book(), window.CurrentSpread(), QRectF(0, 0, 1000, 720));
}

void BM_CpBook(benchmark::State& state) {
    auto& files = Shared();
    for (auto _ : state)
        if (!Cp({files.books[0].string(), files.copy.string()})) state.SkipWithError("cp failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}

// state.range(0): the display mode, 0 for columns, 1 for lines.
void BM_OpenToFirstSpread(benchmark::State& state) {
    auto& files = Shared();
    auto window = MakeWindow();
    const QString book = QString::fromStdString(files.books[state.range(0)].string());
    for (auto _ : state) {
        if (!window->OpenBook(book)) state.SkipWithError("open failed");
        window->GoToPage(1);
        Draw(*window);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}

void BM_TurnPage(benchmark::State& state) {
    auto& files = Shared();
    auto window = MakeWindow();
    if (!window->OpenBook(QString::fromStdString(files.books[state.range(0)].string())))
        state.SkipWithError("open failed");
    window->GoToPage(1);
    for (auto _ : state) {
        window->NextSpread();
        Draw(*window);
    }
}

}  // namespace

BENCHMARK(BM_CpBook)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_OpenToFirstSpread)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_TurnPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
