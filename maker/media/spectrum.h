// The live spectrum of the audio page (MMSpectrum1): bars over a logarithmic frequency axis
// from 100 Hz up to half the sample rate, each bar the level of its band in percent of the
// height (0 dB full scale at the top, 70 dB below it at the bottom). Bars are lime below 20 %,
// yellow from 20 % to 60 % and red above; each bar has a peak mark that falls 20 % of the height
// per second.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace maker {

// The analysis behind the display: FFTW over the latest 2048 frames of the left and right
// channels mixed, Hann-windowed.
class SpectrumAnalyzer {
public:
    static constexpr int kFftSize = 2048;
    static constexpr double kReferenceFrequency = 100.0;
    static constexpr double kPeakSpeed = 20.0;  // percent of the height per second
    static constexpr double kRange = 70.0;       // decibels shown

    explicit SpectrumAnalyzer(int bars = 28, int sampleRate = 44100);
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    // Takes interleaved 16-bit stereo frames and refreshes the levels from the newest window.
    void AddSamples(const std::int16_t* samples, std::size_t frames);
    void Clear();

    int BarCount() const { return static_cast<int>(levels_.size()); }
    // Levels and peaks in percent (0..100).
    const std::vector<double>& Levels() const { return levels_; }
    const std::vector<double>& Peaks() const { return peaks_; }
    // The band of a bar: [low, high) in hertz.
    double BandLow(int bar) const;
    double BandHigh(int bar) const;
    // The bar whose band holds the frequency, or −1 outside the axis.
    int BarForFrequency(double frequency) const;
    int StrongestBar() const;

private:
    void Plan();
    void Analyse(double seconds);

    int sampleRate_;
    std::vector<double> levels_;
    std::vector<double> peaks_;
    std::vector<float> window_;  // the newest kFftSize mono samples, oldest first
    double* input_ = nullptr;
    void* output_ = nullptr;  // fftw_complex[kFftSize / 2 + 1]
    void* plan_ = nullptr;
};

class SpectrumView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kThresholdLow = 20;
    static constexpr int kThresholdHigh = 60;

    explicit SpectrumView(QWidget* parent = nullptr);
    SpectrumAnalyzer& Analyzer() { return analyzer_; }
    void AddSamples(const std::int16_t* samples, std::size_t frames);
    void Clear();
    // The colour of a bar's part at the level (percent).
    static QColor ColorAt(double level);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SpectrumAnalyzer analyzer_;
};

}  // namespace maker
