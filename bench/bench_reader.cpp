// QBKReader on a text book holding 10 MB of text (mixed Chinese and ASCII, both layouts):
// opening it to its first page spread, drawn, and turning one page, drawn; against cp of the
// same book in the same run. Goals: open within 0.5 s, a page turn within 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <string>

#include "bench_text_books.h"
#include "ombrevix.h"
#include "reader_window.h"
#include "spread_view.h"
#include "bench_qt_main.h"

namespace {

constexpr std::size_t kTextBytes = 10u << 20;  // stored UTF-16 bytes

bench_support::TextBookFiles& Shared() {
    static bench_support::TextBookFiles files(kTextBytes);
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

void BM_CpBook(benchmark::State& state) { bench_support::CpTextBook(state, Shared()); }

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

QBK_QT_BENCHMARK_MAIN()
