#include "media/sample_source.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace maker {

namespace {

QAudioFormat RecordFormat() {
    QAudioFormat format;
    format.setSampleRate(kRecordSampleRate);
    format.setChannelCount(kRecordChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

}  // namespace

AudioInputSource::AudioInputSource(QObject* parent) : QObject(parent) {}

AudioInputSource::~AudioInputSource() { Stop(); }

bool AudioInputSource::Available() const {
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    return !device.isNull() && device.isFormatSupported(RecordFormat());
}

bool AudioInputSource::Start(SampleSink sink) {
    Stop();
    if (!Available()) return false;
    input_ = std::make_unique<QAudioSource>(QMediaDevices::defaultAudioInput(), RecordFormat());
    // 50 buffers of 4096 bytes between the device and the reader.
    input_->setBufferSize(50 * 4096);
    io_ = input_->start();
    if (io_ == nullptr || input_->error() != QAudio::NoError) {
        input_.reset();
        io_ = nullptr;
        return false;
    }
    sink_ = std::move(sink);
    connect(io_, &QIODevice::readyRead, this, &AudioInputSource::ReadAvailable);
    return true;
}

void AudioInputSource::Stop() {
    if (!input_) return;
    if (io_ != nullptr) {
        ReadAvailable();
        disconnect(io_, nullptr, this, nullptr);
    }
    input_->stop();
    input_.reset();
    io_ = nullptr;
    sink_ = nullptr;
    pending_.clear();
}

void AudioInputSource::ReadAvailable() {
    if (io_ == nullptr || !sink_) return;
    pending_ += io_->readAll();
    const qsizetype whole = pending_.size() / kRecordBytesPerFrame * kRecordBytesPerFrame;
    if (whole == 0) return;
    // Copied so the samples are aligned whatever the byte array's storage.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(whole / 2));
    std::memcpy(samples.data(), pending_.constData(), static_cast<std::size_t>(whole));
    pending_.remove(0, whole);
    sink_(samples.data(), samples.size() / kRecordChannels);
}

bool FedSampleSource::Start(SampleSink sink) {
    if (!available_) return false;
    sink_ = std::move(sink);
    return true;
}

void FedSampleSource::Feed(const std::int16_t* samples, std::size_t frames) {
    if (sink_) sink_(samples, frames);
}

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
