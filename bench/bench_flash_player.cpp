// The Flash player in its web view. FirstFrameCold: the first player of the process, from its
// creation to the movie's first frame on screen (starts the web engine). FirstFrameWarm: one
// more player with another movie in the same process. PlayingMemory: proportional set size of
// the process and its web-engine processes while one player plays the menu movie.
// HugeStageSnapshot: SnapshotFlash of a 33-byte movie declaring a 60000 × 60000 stage; its
// counters are the process's peak resident memory and the memory of the process with its
// web-engine processes afterwards (run it alone: --benchmark_filter=HugeStage).
// Run offscreen: QT_QPA_PLATFORM=offscreen bench/bench_flash_player
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <chrono>
#include <memory>

#include "platform/qt/flash_player.h"
#include "snapshot_flash.h"

namespace {

// Shows a new player with the movie; seconds until its first frame is on screen, or -1.
double FirstFrame(std::unique_ptr<platform::FlashPlayer>& player, const char* movie) {
    const auto start = std::chrono::steady_clock::now();
    player = std::make_unique<platform::FlashPlayer>();
    bool shown = false;
    QObject::connect(player.get(), &platform::FlashPlayer::FrameShown, [&] { shown = true; });
    player->resize(906, 570);
    player->SetMovie(QString::fromUtf8(movie));
    player->show();
    if (!player->EngineActive()) return -1;
    QElapsedTimer timer;
    timer.start();
    while (!shown && timer.elapsed() < 300000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!shown) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, double seconds) {
    if (seconds < 0) {
        state.SkipWithError("the web engine did not start or the movie was never drawn");
        return;
    }
    state.SetIterationTime(seconds);
}

void BM_FirstFrameCold(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<platform::FlashPlayer> first;
        Report(state, FirstFrame(first, QBK_BENCH_MENU_MOVIE));
    }
}
BENCHMARK(BM_FirstFrameCold)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FirstFrameWarm(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<platform::FlashPlayer> player;
        Report(state, FirstFrame(player, QBK_BENCH_SAMPLE_MOVIE));
    }
}
BENCHMARK(BM_FirstFrameWarm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Proportional set size in kB of a process (smaps_rollup), 0 when unreadable.
double PssKb(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("Pss:")) return line.mid(4).trimmed().split(' ').first().toDouble();
    return 0;
}

// The process and every process descending from it.
double TreePssKb(qint64 root) {
    double total = PssKb(root);
    const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(root)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile children(QStringLiteral("/proc/%1/task/%2/children").arg(root).arg(task));
        if (!children.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& child : children.readAll().split(' '))
            if (!child.trimmed().isEmpty()) total += TreePssKb(child.trimmed().toLongLong());
    }
    return total;
}

void BM_PlayingMemory(benchmark::State& state) {
    std::unique_ptr<platform::FlashPlayer> player;
    for (auto _ : state) {
        Report(state, FirstFrame(player, QBK_BENCH_MENU_MOVIE));
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    state.counters["process_MB"] = PssKb(::getpid()) / 1024;
    state.counters["with_engine_MB"] = TreePssKb(::getpid()) / 1024;
}
BENCHMARK(BM_PlayingMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Peak resident memory of this process in kB (VmHWM), 0 when unreadable.
double PeakKb() {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble();
    return 0;
}

void BM_HugeStageSnapshot(benchmark::State& state) {
    const QString folder = QDir::tempPath() + QStringLiteral("/qbk-bench-huge-%1").arg(::getpid());
    QDir().mkpath(folder);
    const QString movie = folder + QStringLiteral("/huge.swf");
    {
        // FWS 10, 33 bytes: a 60000 × 60000 stage (22-bit fields), 12 frames a second, one frame.
        QByteArray bytes("FWS\x0A", 4);
        QByteArray rect;
        std::uint64_t acc = 0;
        int count = 0;
        const auto put = [&](std::uint64_t value, int n) {
            for (int i = n - 1; i >= 0; --i) {
                acc = (acc << 1) | ((value >> i) & 1u);
                if (++count == 8) {
                    rect += char(acc);
                    acc = 0;
                    count = 0;
                }
            }
        };
        put(22, 5);
        for (std::uint64_t v : {0ull, 1200000ull, 0ull, 1200000ull}) put(v, 22);
        if (count) rect += char(acc << (8 - count));
        QByteArray body = rect + QByteArray("\x00\x0C\x01\x00", 4) + QByteArray("\x40\x00\x00\x00", 4);
        const std::uint32_t length = 8 + body.size();
        for (int i = 0; i < 4; ++i) bytes += char((length >> (8 * i)) & 0xFF);
        QFile file(movie);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes + body);
    }
    int result = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        result = maker::SnapshotFlash(movie, folder + QStringLiteral("/cover.jpg"), false);
        state.SetIterationTime(timer.elapsed() / 1000.0);
    }
    if (result != 1) state.SkipWithError("SnapshotFlash did not write the picture");
    state.counters["peak_process_MB"] = PeakKb() / 1024;
    state.counters["with_engine_MB"] = TreePssKb(::getpid()) / 1024;
    QDir(folder).removeRecursively();
}
BENCHMARK(BM_HugeStageSnapshot)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The web-engine module lives in the program folder, not beside this program.
    if (qEnvironmentVariableIsEmpty("QBK_FLASH_ENGINE")) qputenv("QBK_FLASH_ENGINE", QBK_BENCH_ENGINE);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
