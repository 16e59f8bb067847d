// Real photos on pages: a spread of 4 photos of 12 megapixels (4000 × 3000 JPEG) drawn at
// 380 × 260, painted the first time and again; one drag step of one photo over three others;
// SaveMagQBK of 300 spreads each holding 4 photos of 2 megapixels. Each reports the process's
// peak memory (run one benchmark per process, --benchmark_filter, for a figure of its own).
// Goals: second paint and a drag step within 16 ms, first paint within 300 ms, 300 spreads
// within 8 s, memory under 300 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <vector>

#include "control/qbk_maker_ctl_ctrl.h"
#include "document/qbk_object.h"

namespace {

constexpr int kBigPhotos = 4;
constexpr int kSmallPhotos = 24;
constexpr int kSavedSpreads = 300;

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

// A photo-like JPEG: gradients, a little texture and a disc, different for each number.
QString WritePhoto(const char* stem, int number, QSize size) {
    QImage photo(size, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int grain = (x * 7 + y * 13 + number * 31) % 17;
            row[x] = qRgb((x / 9 + number * 40 + grain) % 256, (y / 7 + number * 70) % 256,
                          ((x + y) / 13 + grain * 3) % 256);
        }
    }
    QPainter painter(&photo);
    painter.setBrush(QColor::fromHsv(number * 40 % 360, 200, 220));
    painter.drawEllipse(
        QRect(size.width() / 5, size.height() / 5, size.width() / 2, size.height() / 2));
    painter.end();
    const QString path = Folder().filePath(QStringLiteral("%1%2.jpg").arg(stem).arg(number));
    photo.save(path, "JPEG", 90);
    return path;
}

const std::vector<QString>& BigPhotos() {
    static const std::vector<QString> photos = [] {
        std::vector<QString> paths;
        for (int i = 0; i < kBigPhotos; ++i) paths.push_back(WritePhoto("big", i, {4000, 3000}));
        return paths;
    }();
    return photos;
}

const std::vector<QString>& SmallPhotos() {
    static const std::vector<QString> photos = [] {
        std::vector<QString> paths;
        for (int i = 0; i < kSmallPhotos; ++i)
            paths.push_back(WritePhoto("small", i, {1632, 1224}));
        return paths;
    }();
    return photos;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A magazine whose first content spread holds the 4 big photos at 380 × 260 in a grid.
std::unique_ptr<editor::CQBKMakerCtlCtrl> PhotoSpread() {
    auto ctl = std::make_unique<editor::CQBKMakerCtlCtrl>();
    ctl->MakeQBK(2, QStringLiteral(QBK_BENCH_LIBRARY));
    ctl->InsertPage(2);
    for (int i = 0; i < kBigPhotos; ++i)
        ctl->AddImage(BigPhotos()[i], static_cast<std::int16_t>(40 + (i % 2) * 420),
                      static_cast<std::int16_t>(40 + (i / 2) * 290), 380, 260, 0);
    return ctl;
}

void BM_PhotoSpreadFirstPaint(benchmark::State& state) {
    BigPhotos();
    for (auto _ : state) {
        state.PauseTiming();
        auto ctl = PhotoSpread();
        QImage screen(ctl->size(), QImage::Format_RGB32);
        state.ResumeTiming();
        ctl->render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
        state.PauseTiming();
        ctl.reset();
        state.ResumeTiming();
    }
    state.counters["peakMB"] = PeakMegabytes();
}
BENCHMARK(BM_PhotoSpreadFirstPaint)->Unit(benchmark::kMillisecond);

void BM_PhotoSpreadSecondPaint(benchmark::State& state) {
    auto ctl = PhotoSpread();
    QImage screen(ctl->size(), QImage::Format_RGB32);
    ctl->render(&screen);
    for (auto _ : state) {
        ctl->render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.counters["peakMB"] = PeakMegabytes();
}
BENCHMARK(BM_PhotoSpreadSecondPaint)->Unit(benchmark::kMillisecond);

// The last photo added (the selection) moved a few pixels over the three others, and the part
// it left and entered painted again.
void BM_PhotoDragStep(benchmark::State& state) {
    auto ctl = std::make_unique<editor::CQBKMakerCtlCtrl>();
    ctl->MakeQBK(2, QStringLiteral(QBK_BENCH_LIBRARY));
    ctl->InsertPage(2);
    for (int i = 0; i < kBigPhotos; ++i)
        ctl->AddImage(BigPhotos()[i], static_cast<std::int16_t>(200 + i * 60),
                      static_cast<std::int16_t>(120 + i * 40), 380, 260, 0);
    editor::CQBKObject* dragged = ctl->Selection();
    QImage screen(ctl->size(), QImage::Format_RGB32);
    ctl->render(&screen);
    int step = 0;
    for (auto _ : state) {
        const QPoint delta = (step++ % 2 == 0) ? QPoint(4, 3) : QPoint(-4, -3);
        const QRect invalid = dragged->MoveBy(delta);
        ctl->render(&screen, invalid.topLeft(), QRegion(invalid));
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.counters["peakMB"] = PeakMegabytes();
}
BENCHMARK(BM_PhotoDragStep)->Unit(benchmark::kMillisecond);

void BM_SaveMagQBK300PhotoSpreads(benchmark::State& state) {
    const std::vector<QString>& photos = SmallPhotos();
    editor::CQBKMakerCtlCtrl ctl;
    ctl.MakeQBK(2, QStringLiteral(QBK_BENCH_LIBRARY));
    for (int page = 0; page < kSavedSpreads; ++page) {
        ctl.InsertPage(ctl.GetTotalPage());
        for (int i = 0; i < 4; ++i)
            ctl.AddImage(photos[(page * 4 + i) % kSmallPhotos],
                         static_cast<std::int16_t>(40 + (i % 2) * 420),
                         static_cast<std::int16_t>(40 + (i / 2) * 290), 380, 260,
                         static_cast<std::int16_t>(i == 3 ? 10 : 0));
    }
    const QString book = Folder().filePath(QStringLiteral("photos.qbk"));
    for (auto _ : state) {
        if (ctl.SaveMagQBK(book, 0) != 1) state.SkipWithError("SaveMagQBK failed");
    }
    state.counters["bookMB"] =
        static_cast<double>(std::filesystem::file_size(book.toStdString())) / 1e6;
    state.counters["peakMB"] = PeakMegabytes();
}
BENCHMARK(BM_SaveMagQBK300PhotoSpreads)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
