// The recording chain driven through its sample seam: the WAV file it writes, the time box,
// the time limit on a test clock, the missing sound input, and the spectrum of the same samples.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <cstdint>
#include <vector>

#include "media/audio_recorder.h"
#include "media/sample_source.h"
#include "media/spectrum.h"
#include "test_support.h"

namespace {

using maker::AudioRecorder;

// Drives the recorder without a microphone or any waiting: samples arrive when a test feeds its
// FedSampleSource, and time is checked when it calls Tick. From the source they go to the WAV file
// and, through the monitor, to the spectrum, so both can be checked against the same tone. With no
// clock set, the time shown follows the fed samples; TestClock replaces that position where
// minutes or hours must pass. The time format, the ring buffer and the spectrum analyzer are also
// tested on their own.
class TestClock : public maker::RecordClock {
public:
    std::int64_t PositionMs() const override { return now; }
    std::int64_t now = 0;
};

class AudioRecorderTest : public testing::Test {
protected:
    // Nothing here creates Tmp2: a successful Start has to make it, and the test without sound
    // input checks that a refused one does not.
    QString Folder() const {
        return QString::fromStdString((scratch_.Path() / "Tmp2").string());
    }

    // The declaration order matters. The recorder refers to the source, so it is built after it
    // and destroyed before it; the scratch folder goes last, after a recording that may still be
    // open.
    testing_support::ScratchDir scratch_;
    maker::FedSampleSource source_;
    AudioRecorder recorder_{source_};
};

TEST_F(AudioRecorderTest, SineFedForOneAndAHalfSecondsMakesThatWavAndSpectrum) {
    maker::SpectrumView spectrum;
    recorder_.SetMonitor([&](const std::int16_t* samples, std::size_t frames) {
        spectrum.AddSamples(samples, frames);
    });
    QSignalSpy started(&recorder_, &AudioRecorder::Started);
    QSignalSpy stopped(&recorder_, &AudioRecorder::Stopped);

    ASSERT_EQ(recorder_.Start(Folder()), AudioRecorder::StartResult::Started);
    EXPECT_TRUE(recorder_.Recording());
    EXPECT_TRUE(recorder_.Timer().isActive());
    EXPECT_EQ(recorder_.Timer().interval(), 50);
    source_.FeedSine(1000.0, 1.5);
    // Called by hand, since no event loop runs here to fire the 50 ms timer.
    recorder_.Tick();
    EXPECT_EQ(recorder_.TimeText(), "0:01.500");
    // A second start while recording is ignored and keeps the file.
    const QString path = recorder_.RecordedPath();
    EXPECT_EQ(recorder_.Start(Folder()), AudioRecorder::StartResult::AlreadyRecording);
    EXPECT_EQ(recorder_.RecordedPath(), path);
    recorder_.Stop();
    EXPECT_FALSE(recorder_.Recording());
    EXPECT_FALSE(recorder_.Timer().isActive());
    // One signal each, although Start was called twice: the refused call must not announce a
    // recording.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(stopped.count(), 1);

    const QFileInfo info(path);
    EXPECT_EQ(info.absolutePath(), QDir(Folder()).absolutePath());
    EXPECT_TRUE(QRegularExpression(
                    "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.wav$")
                    .match(info.fileName())
                    .hasMatch())
        << info.fileName().toStdString();

    SF_INFO wav{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &wav);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(wav.samplerate, 44100);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // 1.5 s at 44100 frames a second; with two channels that is 132300 samples.
    EXPECT_EQ(wav.frames, 66150);
    // The samples arrive intact: the ring buffer neither drops nor reorders.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(wav.frames) * 2);
    EXPECT_EQ(sf_readf_short(file, samples.data(), wav.frames), wav.frames);
    sf_close(file);
    // A fresh source fed the same tone gives the expected samples. 16-bit PCM is lossless, so the
    // comparison can be exact.
    maker::FedSampleSource reference;
    std::vector<std::int16_t> expected;
    reference.Start([&](const std::int16_t* s, std::size_t frames) {
        expected.insert(expected.end(), s, s + frames * 2);
    });
    reference.FeedSine(1000.0, 1.5);
    EXPECT_EQ(samples, expected);

    const maker::SpectrumAnalyzer& analyzer = spectrum.Analyzer();
    EXPECT_EQ(analyzer.StrongestBar(), analyzer.BarForFrequency(1000.0));
    // A band includes its lower edge and excludes its upper one, so neighbouring bars do not share
    // a frequency.
    EXPECT_LE(analyzer.BandLow(analyzer.StrongestBar()), 1000.0);
    EXPECT_GT(analyzer.BandHigh(analyzer.StrongestBar()), 1000.0);
    EXPECT_EQ(spectrum.objectName(), "MMSpectrum1");
    EXPECT_EQ(spectrum.size(), QSize(115, 55));
    // The 1 kHz bar as drawn: lime at the foot, yellow in the middle, red near the top.
    const QImage drawn = spectrum.grab().toImage();
    // The bars divide the 115 pixels of width evenly; one pixel past the left edge is inside the
    // bar. Rows 54, 30 and 10 of 55 lie at roughly 0, 45 and 80 % of the height, one in each
    // colour range of ColorAt.
    const int x = static_cast<int>(analyzer.StrongestBar() * 115.0 / analyzer.BarCount()) + 1;
    EXPECT_EQ(drawn.pixelColor(x, 54), QColor("lime"));
    EXPECT_EQ(drawn.pixelColor(x, 30), QColor("yellow"));
    EXPECT_EQ(drawn.pixelColor(x, 10), QColor("red"));

    // Inserted once: the path is handed out a single time.
    EXPECT_EQ(recorder_.TakeRecordedPath(), path);
    EXPECT_TRUE(recorder_.TakeRecordedPath().isEmpty());
}

TEST_F(AudioRecorderTest, TimeLimitStopsTheRecordingOnTheClock) {
    TestClock clock;
    // A start other than 0 shows that the elapsed time is counted from the position at Start.
    clock.now = 5000;
    recorder_.SetClock(&clock);
    recorder_.SetTimeLimitMinutes(1);
    ASSERT_EQ(recorder_.Start(Folder()), AudioRecorder::StartResult::Started);
    // Only 0.1 s of sound is fed, yet the time reaches a minute: with a clock set, the clock
    // counts and not the samples.
    source_.FeedSine(440.0, 0.1);
    clock.now = 5000 + 59999;
    recorder_.Tick();
    EXPECT_TRUE(recorder_.Recording());
    EXPECT_EQ(recorder_.TimeText(), "0:59.999");
    // The limit is inclusive: 59999 ms still records, 60000 ms stops. Moving the clock does
    // nothing by itself; it takes a Tick to notice.
    clock.now = 5000 + 60000;
    recorder_.Tick();
    EXPECT_FALSE(recorder_.Recording());
    EXPECT_EQ(recorder_.TimeText(), "1:00.000");
    // The source must stop too, or the input would stay open after the recording ended.
    EXPECT_FALSE(source_.Running());
    EXPECT_TRUE(QFileInfo::exists(recorder_.RecordedPath()));

    // Without a limit the same clock never stops it.
    recorder_.SetTimeLimitMinutes(0);
    ASSERT_EQ(recorder_.Start(Folder()), AudioRecorder::StartResult::Started);
    // The clock stood at 65000 when this recording began, so exactly three hours have passed for
    // it.
    clock.now += 3 * 3600 * 1000;
    recorder_.Tick();
    EXPECT_TRUE(recorder_.Recording());
    EXPECT_EQ(recorder_.TimeText(), "3:00:00.000");
}

TEST(AudioRecorderNoInputTest, NothingStartsAndNoFileIsMade) {
    testing_support::ScratchDir scratch;
    // False makes a source that reports no sound input.
    maker::FedSampleSource source(false);
    AudioRecorder recorder(source);
    QSignalSpy started(&recorder, &AudioRecorder::Started);
    const QString folder = QString::fromStdString((scratch.Path() / "Tmp2").string());
    EXPECT_FALSE(recorder.SourceAvailable());
    EXPECT_EQ(recorder.Start(folder), AudioRecorder::StartResult::NoInput);
    EXPECT_FALSE(recorder.Recording());
    EXPECT_FALSE(recorder.Timer().isActive());
    EXPECT_EQ(started.count(), 0);
    EXPECT_TRUE(recorder.RecordedPath().isEmpty());
    // The input is checked before anything is created, so not even the folder appears.
    EXPECT_FALSE(QFileInfo::exists(folder));
    recorder.Stop();  // ignored when idle
    EXPECT_FALSE(recorder.Recording());
}

TEST(RecordTimeTextTest, MinutesUntilOneHourThenHours) {
    // The cases sit on the borders. At 3599999 ms the text is 59:59.999, and one millisecond later
    // the hour appears and the minutes gain a second digit. The leading field is not padded, the
    // later ones are: 754321 ms is 12 minutes and 34.321 seconds.
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {
        {0, "0:00.000"},          {1500, "0:01.500"},        {59'999, "0:59.999"},
        {754'321, "12:34.321"},   {3'599'999, "59:59.999"},  {3'600'000, "1:00:00.000"},
        {3'661'500, "1:01:01.500"}, {36'000'007, "10:00:00.007"},
    };
    for (const auto& c : cases) EXPECT_EQ(maker::FormatRecordTime(c.ms), c.text) << c.ms;
}

TEST(RingBufferTest, WrapsAroundAndRefusesWhatDoesNotFit) {
    maker::RingBuffer ring(8);
    const char in[] = "abcdefghij";
    EXPECT_EQ(ring.Write(in, 6), 6u);
    char out[16] = {};
    // Leaves "ef" at positions 4 and 5 and six bytes free, so the next write puts "gh" at the end
    // and "ij" at the start.
    EXPECT_EQ(ring.Read(out, 4), 4u);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(ring.Write(in + 6, 4), 4u);  // wraps past the end
    // A write that does not fit is cut short, not refused whole: "ab" goes in and the rest is left
    // to the caller. The full buffer then reads back oldest first.
    EXPECT_EQ(ring.Write(in, 5), 2u);      // only two bytes are free
    EXPECT_EQ(ring.Size(), 8u);
    // Asking for more than is stored gives what there is, and an empty buffer gives 0.
    EXPECT_EQ(ring.Read(out, 16), 8u);
    EXPECT_EQ(std::string(out, 8), "efghijab");
    EXPECT_EQ(ring.Read(out, 1), 0u);
}

TEST(SpectrumTest, BarsFollowTheToneAndPeaksFall) {
    maker::SpectrumAnalyzer analyzer;
    EXPECT_DOUBLE_EQ(analyzer.BandLow(0), 100.0);
    // The top band ends at 22050 Hz, half the sample rate and so the highest frequency the samples
    // can hold. A tone below the first band has no bar and gives -1.
    EXPECT_NEAR(analyzer.BandHigh(analyzer.BarCount() - 1), 22050.0, 1e-6);
    EXPECT_EQ(analyzer.BarForFrequency(50.0), -1);
    maker::FedSampleSource source;
    source.Start([&](const std::int16_t* s, std::size_t f) { analyzer.AddSamples(s, f); });
    // Each tone has to displace the one before as the strongest. 15000 Hz comes last because its
    // peak is the one followed below.
    for (const double frequency : {150.0, 5000.0, 15000.0}) {
        source.FeedSine(frequency, 0.2);
        EXPECT_EQ(analyzer.StrongestBar(), analyzer.BarForFrequency(frequency)) << frequency;
    }
    // Silence drops the bars at once; the peak falls 20 % of the height a second.
    const std::size_t bar = static_cast<std::size_t>(analyzer.BarForFrequency(15000.0));
    const double peak = analyzer.Peaks()[bar];
    EXPECT_GT(peak, 80.0);  // a half-scale tone is 6 dB under the top
    // 4410 frames are 0.1 s, so at 20 % a second the peak falls by 2.0 while the level is already
    // 0.
    const std::vector<std::int16_t> silence(4410 * 2, 0);
    source.Feed(silence.data(), 4410);
    EXPECT_EQ(analyzer.Levels()[bar], 0.0);
    EXPECT_NEAR(analyzer.Peaks()[bar], peak - 2.0, 1e-9);

    // Lime lies below 20, yellow from 20 to just under 60, red from 60 up; each border belongs to
    // the upper colour.
    EXPECT_EQ(maker::SpectrumView::ColorAt(10), QColor("lime"));
    EXPECT_EQ(maker::SpectrumView::ColorAt(20), QColor("yellow"));
    EXPECT_EQ(maker::SpectrumView::ColorAt(59.9), QColor("yellow"));
    EXPECT_EQ(maker::SpectrumView::ColorAt(60), QColor("red"));
}

}  // namespace
