// The main of the benchmark programs that paint with Qt widgets: offscreen unless a platform is
// named, one QApplication around the benchmark run.
#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#define QBK_QT_BENCHMARK_MAIN()                                                                  \
    int main(int argc, char** argv) {                                                            \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication app(argc, argv);                                                            \
        benchmark::Initialize(&argc, argv);                                                      \
        benchmark::RunSpecifiedBenchmarks();                                                     \
        benchmark::Shutdown();                                                                   \
        return 0;                                                                                \
    }
