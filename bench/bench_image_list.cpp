// Filling QBKImageList_Tag (5 x 4 thumbnails of 112 x 81) from a folder of 200 photos of
// 4000 x 3000 pixels, against decoding the same files at thumbnail size and nothing else.
// The photos are made once in "qbk_bench_photos" under the temporary folder and kept for later
// runs (remove that folder to make them again). Goal: the fill takes at most 1.5 times the decode.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_image_list
// Last measured (2 shared cores, load average 8): decode 10.16 s CPU (50.6 s wall) per 200 files,
// fill 10.20 s CPU (28.3 s wall): 1.00 times by CPU time; wall times follow the machine's load.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QWidget>

#include "media/qbk_image_list.h"
#include "bench_qt_main.h"

namespace {

constexpr int kPhotos = 200;
const QSize kThumb(112, 81);

// A photo-like picture: smooth colour fields with fine noise, so the JPEG is as dense as a
// camera's (about 3-5 MB at quality 90).
QImage MakePhoto(int seed) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = static_cast<int>(random.bounded(32));
            line[x] = qRgb((x / 16 + seed * 40 + noise) & 255, (y / 12 + noise) & 255,
                           ((x + y) / 24 + seed * 17) & 255);
        }
    }
    return image;
}

QString PhotoFolder() {
    const QString folder = QDir::tempPath() + "/qbk_bench_photos";
    QDir dir(folder);
    if (dir.entryList({"*.jpg"}, QDir::Files).size() == kPhotos) return folder;
    dir.mkpath(".");
    // Four distinct photos, each saved 50 times: decoding costs the same for every copy.
    for (int kind = 0; kind < 4; ++kind) {
        const QString first = folder + QString("/photo%1.jpg").arg(kind, 3, 10, QChar('0'));
        MakePhoto(kind).save(first, "JPEG", 90);
        for (int i = kind + 4; i < kPhotos; i += 4) {
            const QString copy = folder + QString("/photo%1.jpg").arg(i, 3, 10, QChar('0'));
            QFile::remove(copy);
            QFile::copy(first, copy);
        }
    }
    return folder;
}

void BM_DecodeAtThumbnailSize(benchmark::State& state) {
    const QString folder = PhotoFolder();
    const QStringList names = QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    for (auto _ : state) {
        for (const QString& name : names) {
            QImage image = maker::TQBKImageList::DecodePicture(folder + "/" + name, kThumb);
            benchmark::DoNotOptimize(image);
        }
    }
    state.counters["files"] = static_cast<double>(names.size());
}
BENCHMARK(BM_DecodeAtThumbnailSize)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FillLibraryList(benchmark::State& state) {
    const QString folder = PhotoFolder();
    QWidget window;
    window.resize(900, 500);
    auto* list = new maker::TQBKImageList(&window);
    list->ImgCols = 5;
    list->ImgRows = 4;
    list->ImgWidth = kThumb.width();
    list->ImgHeight = kThumb.height();
    list->VSpace = 10;
    list->HSpace = 5;
    window.show();
    int added = 0;
    for (auto _ : state) {
        added = list->AddImg(folder, true);
        state.PauseTiming();
        list->ClearImgs();
        state.ResumeTiming();
    }
    state.counters["files"] = added;
}
BENCHMARK(BM_FillLibraryList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

QBK_QT_BENCHMARK_MAIN()
