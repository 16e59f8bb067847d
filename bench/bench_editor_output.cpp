// SaveMagQBK of a magazine of 50 content spreads, each holding 4 rotated 640 × 480 JPEG photos
// and a text box: 100 page snapshots encoded as JPEG and written as a picture book.
// Goal: under 2 s.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>

#include "bench_photos.h"
#include "control/qbk_maker_ctl_ctrl.h"
#include "document/text_box_archive.h"

namespace {

constexpr int kContentSpreads = 50;
constexpr int kPhotos = 8;

void BM_SaveMagQBK50Spreads(benchmark::State& state) {
    QTemporaryDir scratch;
    std::vector<QString> photos;
    for (int i = 0; i < kPhotos; ++i) photos.push_back(bench_support::WritePhoto(scratch.path(), i));
    const QString frame = scratch.filePath(QStringLiteral("frame.png"));
    QImage box(300, 150, QImage::Format_RGB32);
    box.fill(QColor::fromRgb(0xFF24211D));
    box.save(frame);

    editor::CQBKMakerCtlCtrl ctl;
    ctl.MakeQBK(2, QStringLiteral(QBK_BENCH_LIBRARY));
    for (int page = 0; page < kContentSpreads; ++page) {
        ctl.InsertPage(ctl.GetTotalPage());
        for (int i = 0; i < 4; ++i)
            ctl.AddImage(photos[(page + i) % kPhotos], static_cast<std::int16_t>(30 + i * 210),
                         static_cast<std::int16_t>(40 + (i % 2) * 160), 200, 150,
                         static_cast<std::int16_t>((page * 7 + i * 11) % 30));
        ctl.AddTextBox(frame, 200, 400, 480, 180, 8, 10, 84, 80, 0x0000FF, 0xEEEEEE,
                       QStringLiteral("DejaVu Sans"), 0, 16, 0, 0);
        // The text the author typed into the box (U+FFFF is its line break).
        static_cast<editor::CTextBoxArchive*>(ctl.Selection())->textPart.text =
            QStringLiteral(
                u"Page %1: a caption of a few words about the photos above.\uFFFF"
                u"A second line with more words to wrap inside the box.")
                .arg(page + 2);
    }
    const QString book = scratch.filePath(QStringLiteral("magazine.qbk"));
    for (auto _ : state) {
        if (ctl.SaveMagQBK(book, 0) != 1) state.SkipWithError("SaveMagQBK failed");
    }
    state.counters["bookMB"] =
        static_cast<double>(std::filesystem::file_size(book.toStdString())) / 1e6;
}
BENCHMARK(BM_SaveMagQBK50Spreads)->Unit(benchmark::kMillisecond);

}  // namespace
