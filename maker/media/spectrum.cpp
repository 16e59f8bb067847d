/*
 * Turns incoming stereo samples into bar levels with falling peak marks and paints them. Each
 * block slides into a window of the latest kFftSize mono samples, which is Hann-weighted,
 * transformed by FFTW and reduced to the strongest bin of each bar's band on a decibel scale. The
 * view hands samples to its analyzer and schedules a repaint, so painting only reads the levels
 * and peaks last computed.
 */
#include "media/spectrum.h"

#include <fftw3.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace maker {

namespace {

// Planning in FFTW is not thread-safe.
std::mutex& PlanMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

SpectrumAnalyzer::SpectrumAnalyzer(int bars, int sampleRate)
    : sampleRate_(sampleRate),
      levels_(static_cast<std::size_t>(std::max(bars, 1)), 0.0),
      peaks_(levels_.size(), 0.0),
      window_(kFftSize, 0.0f) {}

SpectrumAnalyzer::~SpectrumAnalyzer() {
    // The buffers are allocated together with the plan, so without a plan there is nothing to
    // free. Destroying a plan touches FFTW's shared planner state and needs the same lock as
    // making one.
    if (plan_ == nullptr) return;
    std::lock_guard lock(PlanMutex());
    fftw_destroy_plan(static_cast<fftw_plan>(plan_));
    fftw_free(input_);
    fftw_free(output_);
}

void SpectrumAnalyzer::Plan() {
    // Planned with the first samples: an audio page never recorded from costs nothing.
    std::lock_guard lock(PlanMutex());
    input_ = fftw_alloc_real(kFftSize);
    auto* output = fftw_alloc_complex(kFftSize / 2 + 1);
    output_ = output;
    // FFTW_ESTIMATE picks a plan without running trial transforms, so the first block is not held
    // up. A real transform yields kFftSize / 2 + 1 complex bins, hence the output size.
    plan_ = fftw_plan_dft_r2c_1d(kFftSize, input_, output, FFTW_ESTIMATE);
}

void SpectrumAnalyzer::Clear() {
    std::fill(levels_.begin(), levels_.end(), 0.0);
    std::fill(peaks_.begin(), peaks_.end(), 0.0);
    std::fill(window_.begin(), window_.end(), 0.0f);
}

void SpectrumAnalyzer::AddSamples(const std::int16_t* samples, std::size_t frames) {
    if (frames == 0) return;
    // A block longer than the window contributes only its newest kFftSize frames; a shorter one
    // pushes out the oldest samples.
    const std::size_t keep = std::min<std::size_t>(frames, kFftSize);
    const std::size_t first = frames - keep;
    std::move(window_.begin() + static_cast<std::ptrdiff_t>(keep), window_.end(), window_.begin());
    for (std::size_t i = 0; i < keep; ++i) {
        const std::size_t frame = first + i;
        // Averages both channels and scales to -1..1 in one division: two samples of 16384 give
        // 32768 / 65536 = 0.5.
        window_[kFftSize - keep + i] =
            (static_cast<float>(samples[frame * 2]) + static_cast<float>(samples[frame * 2 + 1])) /
            65536.0f;
    }
    // The full block length counts as elapsed time, even when only its end was kept, so peaks fall
    // at the same speed for any block size: 4410 frames at 44100 Hz are 0.1 s.
    Analyse(static_cast<double>(frames) / sampleRate_);
}

// Band edges are spaced evenly in pitch: bar 0 starts at kReferenceFrequency and the edge after
// the last bar is half the sample rate. Neighbouring bars share an edge.
double SpectrumAnalyzer::BandLow(int bar) const {
    const double top = sampleRate_ / 2.0;
    return kReferenceFrequency * std::pow(top / kReferenceFrequency,
                                          static_cast<double>(bar) / BarCount());
}

double SpectrumAnalyzer::BandHigh(int bar) const { return BandLow(bar + 1); }

// Inverts BandLow by logarithm; -1 means outside the displayed range. The clamp keeps rounding
// near the top from naming a bar past the last.
int SpectrumAnalyzer::BarForFrequency(double frequency) const {
    if (frequency < kReferenceFrequency || frequency >= sampleRate_ / 2.0) return -1;
    const double position = std::log(frequency / kReferenceFrequency) /
                            std::log(sampleRate_ / 2.0 / kReferenceFrequency) * BarCount();
    return std::clamp(static_cast<int>(position), 0, BarCount() - 1);
}

// The first bar wins a tie, so silence answers 0.
int SpectrumAnalyzer::StrongestBar() const {
    return static_cast<int>(std::max_element(levels_.begin(), levels_.end()) - levels_.begin());
}

void SpectrumAnalyzer::Analyse(double seconds) {
    if (plan_ == nullptr) Plan();
    for (int i = 0; i < kFftSize; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kFftSize - 1));
        input_[i] = window_[static_cast<std::size_t>(i)] * hann;
    }
    fftw_execute(static_cast<fftw_plan>(plan_));
    const auto* output = static_cast<const fftw_complex*>(output_);
    // A full-scale sine gives a magnitude of a quarter of the size under the Hann window.
    const double fullScale = kFftSize / 4.0;
    const double binWidth = static_cast<double>(sampleRate_) / kFftSize;
    const double fall = kPeakSpeed * seconds;
    for (int bar = 0; bar < BarCount(); ++bar) {
        // A bin exactly on an edge belongs to the upper bar: edges at 2.3 and 5.0 bins give bins 3
        // to 4. Edges at 2.3 and 2.8 hold no bin, so the bar takes bin 2.
        int low = static_cast<int>(std::ceil(BandLow(bar) / binWidth));
        int high = static_cast<int>(std::ceil(BandHigh(bar) / binWidth)) - 1;
        // Narrow low bands may hold no bin: they take the nearest one.
        if (high < low) low = high = static_cast<int>(std::lround(BandLow(bar) / binWidth));
        high = std::min(high, kFftSize / 2);
        double strongest = 0.0;
        for (int bin = low; bin <= high; ++bin)
            strongest = std::max(strongest, std::hypot(output[bin][0], output[bin][1]));
        // The floor of 1e-12 keeps silence from reaching log10(0).
        const double decibels = 20.0 * std::log10(std::max(strongest / fullScale, 1e-12));
        // Full scale (0 dB) maps to 100 and -kRange dB to 0; halfway between gives 50.
        const double level = std::clamp((decibels + kRange) / kRange * 100.0, 0.0, 100.0);
        const auto index = static_cast<std::size_t>(bar);
        levels_[index] = level;
        // A louder level lifts the peak at once; otherwise it sinks by fall but never below the
        // current level.
        peaks_[index] = std::max(level, peaks_[index] - fall);
    }
}

SpectrumView::SpectrumView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MMSpectrum1"));
    setFixedSize(115, 55);
    // Qt skips erasing the background for this attribute, so paintEvent must cover the whole
    // widget, as its black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SpectrumView::AddSamples(const std::int16_t* samples, std::size_t frames) {
    analyzer_.AddSamples(samples, frames);
    update();
}

void SpectrumView::Clear() {
    analyzer_.Clear();
    update();
}

QColor SpectrumView::ColorAt(double level) {
    if (level < kThresholdLow) return QColor(0, 255, 0);      // lime
    if (level < kThresholdHigh) return QColor(255, 255, 0);   // yellow
    return QColor(255, 0, 0);
}

void SpectrumView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const int bars = analyzer_.BarCount();
    const int h = height();
    const double step = static_cast<double>(width()) / bars;
    // One pixel is left as a gap between bars, unless they are too narrow for it.
    const int barWidth = std::max(1, static_cast<int>(step) - 1);
    for (int bar = 0; bar < bars; ++bar) {
        const int x = static_cast<int>(bar * step);
        const double level = analyzer_.Levels()[static_cast<std::size_t>(bar)];
        // At height 55 a level of 50 rounds to 28 rows, so top is 27.
        const int top = h - static_cast<int>(std::lround(level * h / 100.0));
        // Drawn one row at a time so each part of the bar takes the colour of its height.
        for (int y = h - 1; y >= top; --y) {
            const double at = (h - y) * 100.0 / h;
            painter.fillRect(x, y, barWidth, 1, ColorAt(at));
        }
        const double peak = analyzer_.Peaks()[static_cast<std::size_t>(bar)];
        if (peak > 0.0) {
            // The clamp keeps the mark visible: a peak that rounds to zero rows would otherwise
            // land just below the widget.
            const int y = std::clamp(h - static_cast<int>(std::lround(peak * h / 100.0)), 0, h - 1);
            painter.fillRect(x, y, barWidth, 1, ColorAt(peak));
        }
    }
}

}  // namespace maker
