// Where recorded samples come from: the default sound input, or samples a caller feeds in.
// Samples are interleaved signed 16-bit stereo at 44100 frames per second.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace maker {

inline constexpr int kRecordSampleRate = 44100;
inline constexpr int kRecordChannels = 2;
inline constexpr int kRecordBytesPerFrame = kRecordChannels * 2;

// Receives each block of samples as it arrives (whole frames, interleaved).
using SampleSink = std::function<void(const std::int16_t* samples, std::size_t frames)>;

class SampleSource {
public:
    virtual ~SampleSource() = default;
    // False when there is no sound input (a server without sound hardware) or it cannot take
    // the recording format.
    virtual bool Available() const = 0;
    // Starts delivering samples to sink; false when the input could not be opened.
    virtual bool Start(SampleSink sink) = 0;
    virtual void Stop() = 0;
};

// The system's default sound input. Qt Multimedia comes from the media module, loaded the first
// time the input is asked for (media_module.h). Samples arrive on the thread that started it,
// from its event loop.
class AudioInputSource : public SampleSource {
public:
    AudioInputSource();
    ~AudioInputSource() override;
    bool Available() const override;
    bool Start(SampleSink sink) override;
    void Stop() override;

private:
    SampleSource& Input() const;

    mutable std::unique_ptr<SampleSource> input_;  // made on first use
};

// Samples handed in by the caller: for tests, and for showing the page without a sound input.
class FedSampleSource : public SampleSource {
public:
    explicit FedSampleSource(bool available = true) : available_(available) {}
    bool Available() const override { return available_; }
    bool Start(SampleSink sink) override;
    void Stop() override { sink_ = nullptr; }
    bool Running() const { return static_cast<bool>(sink_); }
    // Delivers the frames to the recorder when started; ignored otherwise.
    void Feed(const std::int16_t* samples, std::size_t frames);
    // Feeds seconds of a full-scale-halved sine of the frequency on both channels, in blocks of
    // 1024 frames, continuing the phase of earlier calls.
    void FeedSine(double frequency, double seconds);

private:
    bool available_;
    SampleSink sink_;
    std::uint64_t sinePosition_ = 0;
};

}  // namespace maker
