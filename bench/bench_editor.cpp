// AddText of 1 MB of Chinese and of English text, and one full paint of a spread holding 20
// pictures and 2 text boxes. Goal: pagination of 1 MB under one second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>

#include "control/qbk_maker_ctl_ctrl.h"
#include "platform/file_io.h"
#include "bench_qt_main.h"

namespace {

// Times the editor control at paginating a long text and at drawing a crowded spread. The two text
// benchmarks share one routine and differ only in the file they hand it; the paint benchmark
// builds its spread before the loop, so only render is timed. Inputs lie in one scratch folder,
// made on first use.
constexpr std::size_t kTextBytes = 1u << 20;

struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        // mkdtemp overwrites the six X's in place, so the name needs a writable string.
        std::string pattern = platform::TempFolder() + "qbkbench.XXXXXX";
        dir = ::mkdtemp(pattern.data());
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    QString Path(const char* name) const { return QString::fromStdString((dir / name).string()); }
};

Scratch& Files() {
    static Scratch scratch;
    return scratch;
}

// 1 MB of UTF-8 (with its byte-order mark) made of the given sentence, with a paragraph break
// every few sentences.
QString WriteText(const char* name, const std::string& sentence) {
    const QString path = Files().Path(name);
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << "\xEF\xBB\xBF";
    std::size_t written = 3;
    for (int i = 0; written < kTextBytes; ++i) {
        // A paragraph ends after seven sentences: seven Chinese ones of 48 bytes and the break
        // make 338 bytes, seven English ones of 60 make 422.
        const std::string piece = sentence + (i % 7 == 6 ? "\r\n" : "");
        out << piece;
        written += piece.size();
    }
    return path;
}

void AddText(benchmark::State& state, const QString& path) {
    editor::CQBKMakerCtlCtrl ctl;
    // Gives the first CloseQBK in the loop a book to close. Closing and remaking the book are
    // timed along with AddText.
    ctl.MakeQBK(1, QStringLiteral(QBK_BENCH_LIBRARY));
    int pages = 0;
    for (auto _ : state) {
        ctl.CloseQBK();
        ctl.MakeQBK(1, QStringLiteral(QBK_BENCH_LIBRARY));
        pages = ctl.AddText(path);
    }
    state.counters["pages"] = pages;
}

void BM_AddTextCjk(benchmark::State& state) {
    // static, because the library may call this function several times while it settles the
    // iteration count; the file is written once.
    static const QString path = WriteText(
        "cjk.txt", "\xE4\xB9\xA6\xE7\x9A\x84\xE6\x96\x87\xE5\xAD\x97\xE5\x9C\xA8\xE8\xBF\x99\xE9"
                   "\x87\x8C\xEF\xBC\x8C\xE4\xB8\x80\xE9\xA1\xB5\xE4\xB8\x80\xE9\xA1\xB5\xE5\x9C"
                   "\xB0\xE6\x8E\x92\xE5\xA5\xBD\xE3\x80\x82");
    AddText(state, path);
}
BENCHMARK(BM_AddTextCjk)->Unit(benchmark::kMillisecond);

void BM_AddTextEnglish(benchmark::State& state) {
    static const QString path =
        WriteText("english.txt", "The quick brown fox jumps over the lazy dog near the river. ");
    AddText(state, path);
}
BENCHMARK(BM_AddTextEnglish)->Unit(benchmark::kMillisecond);

void BM_PaintBusySpread(benchmark::State& state) {
    const QString photo = Files().Path("photo.png");
    QImage picture(640, 480, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), Qt::darkCyan);
    painter.fillRect(QRect(100, 100, 300, 200), Qt::yellow);
    painter.end();
    picture.save(photo);
    const QString frame = Files().Path("frame.png");
    QImage box(200, 100, QImage::Format_RGB32);
    box.fill(QColor::fromRgb(0xFF24211D));
    box.save(frame);

    editor::CQBKMakerCtlCtrl ctl;
    ctl.MakeQBK(2, QStringLiteral(QBK_BENCH_LIBRARY));
    ctl.InsertPage(2);
    // Rows of five: picture 7 falls in column 2, row 1, at x = 340, y = 160, turned by 119
    // degrees. The text boxes added next start at y = 420 and overlap the bottom row at y = 440.
    for (int i = 0; i < 20; ++i)
        ctl.AddImage(photo, static_cast<std::int16_t>(20 + (i % 5) * 160),
                     static_cast<std::int16_t>(20 + (i / 5) * 140), 150, 120,
                     static_cast<std::int16_t>(i * 17 % 360));
    for (int i = 0; i < 2; ++i) {
        ctl.AddTextBox(frame, static_cast<std::int16_t>(100 + i * 400), 420, 300, 150, 10, 10, 80,
                       80, 0x0000FF, 0xEEEEEE, QStringLiteral("DejaVu Sans"), 0, 20, 0, 0);
    }
    QImage screen(ctl.size(), QImage::Format_RGB32);
    // Nothing is painted before the loop, so the first pass also carries any work that only a
    // first paint needs.
    for (auto _ : state) {
        ctl.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_PaintBusySpread)->Unit(benchmark::kMillisecond);

}  // namespace

QBK_QT_BENCHMARK_MAIN()
