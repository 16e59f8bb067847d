/*
 * Delivers recorded stereo samples to a sink from one of two sources. The sound input is made on
 * first use and calls are then forwarded to it; the fed source passes on blocks its caller hands
 * in, and can synthesise a sine through the same path.
 */
#include "media/sample_source.h"

#include "media/media_module.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace maker {

AudioInputSource::AudioInputSource() = default;

AudioInputSource::~AudioInputSource() = default;  // the input stops itself as it goes

SampleSource& AudioInputSource::Input() const {
    if (!input_) input_ = MakeSoundInput();
    return *input_;
}

bool AudioInputSource::Available() const { return Input().Available(); }

bool AudioInputSource::Start(SampleSink sink) { return Input().Start(std::move(sink)); }

// Stopping before first use does nothing, so no input is created just to be stopped.
void AudioInputSource::Stop() {
    if (input_) input_->Stop();
}

bool FedSampleSource::Start(SampleSink sink) {
    if (!available_) return false;
    sink_ = std::move(sink);
    return true;
}

void FedSampleSource::Feed(const std::int16_t* samples, std::size_t frames) {
    if (sink_) sink_(samples, frames);
}

// The length is rounded to whole frames: 0.5 s is 22050 frames, sent as 21 blocks of 1024 and one
// of 546.
void FedSampleSource::FeedSine(double frequency, double seconds) {
    std::size_t left = static_cast<std::size_t>(std::llround(seconds * kRecordSampleRate));
    std::vector<std::int16_t> block;
    while (left > 0) {
        const std::size_t frames = std::min<std::size_t>(left, 1024);
        block.resize(frames * kRecordChannels);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(sinePosition_++) / kRecordSampleRate;
            const auto value = static_cast<std::int16_t>(
                std::lround(16384.0 * std::sin(2.0 * std::numbers::pi * frequency * t)));
            block[i * 2] = value;
            block[i * 2 + 1] = value;
        }
        Feed(block.data(), frames);
        left -= frames;
    }
}

}  // namespace maker
