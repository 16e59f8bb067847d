// libQBKMakerMedia.so: the maker's sound playback and sound input on Qt Multimedia, behind the
// entry point QBKMakerMediaModule (media/media_module.h). Only this module links Qt Multimedia.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSource>
#include <QByteArray>
#include <QIODevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <cstring>
#include <vector>

#include "media/media_module.h"

namespace maker {
namespace {

class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer() {
        player_.setAudioOutput(&output_);
        // The lambda looks at handler_ when an error comes, not when it is connected, so OnError
        // may set or replace the handler at any later time.
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_, [this] {
            if (handler_) handler_();
        });
    }
    ~QtSoundPlayer() override {
        // handler_ is declared last and so is destroyed first. Cutting the connections here keeps
        // a late error of player_ from calling a handler that is already gone.
        player_.stop();
        QObject::disconnect(&player_, nullptr, nullptr, nullptr);
    }
    void SetSource(const QUrl& source) override { player_.setSource(source); }
    QUrl Source() const override { return player_.source(); }
    void Play() override { player_.play(); }
    void Stop() override { player_.stop(); }
    State PlaybackState() const override {
        switch (player_.playbackState()) {
        case QMediaPlayer::PlayingState: return State::Playing;
        case QMediaPlayer::PausedState: return State::Paused;
        default: return State::Stopped;
        }
    }
    bool Failed() const override { return player_.error() != QMediaPlayer::NoError; }
    QString ErrorString() const override { return player_.errorString(); }
    void OnError(std::function<void()> handler) override { handler_ = std::move(handler); }
    bool OutputAvailable() const override { return !QMediaDevices::defaultAudioOutput().isNull(); }

private:
    QAudioOutput output_;
    QMediaPlayer player_;  // after its output: it goes first
    std::function<void()> handler_;
};

// Available() tests this same format that Start() opens, so the two cannot disagree about what the
// device must support.
QAudioFormat RecordFormat() {
    QAudioFormat format;
    format.setSampleRate(kRecordSampleRate);
    format.setChannelCount(kRecordChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// The system's default sound input. Samples arrive on the thread that started it, from its
// event loop.
class QtSoundInput : public SampleSource {
public:
    // Stop() still hands the last samples to the sink, so whatever the sink refers to must outlive
    // this object.
    ~QtSoundInput() override { Stop(); }

    bool Available() const override {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        return !device.isNull() && device.isFormatSupported(RecordFormat());
    }

    bool Start(SampleSink sink) override {
        Stop();
        if (!Available()) return false;
        input_ = std::make_unique<QAudioSource>(QMediaDevices::defaultAudioInput(), RecordFormat());
        // 50 buffers of 4096 bytes between the device and the reader.
        input_->setBufferSize(50 * 4096);
        // The device belongs to the QAudioSource and is never deleted here; io_ dangles once
        // input_ is reset, which is why both are cleared together.
        io_ = input_->start();
        if (io_ == nullptr || input_->error() != QAudio::NoError) {
            input_.reset();
            io_ = nullptr;
            return false;
        }
        sink_ = std::move(sink);
        QObject::connect(io_, &QIODevice::readyRead, input_.get(), [this] { ReadAvailable(); });
        return true;
    }

    void Stop() override {
        if (!input_) return;
        if (io_ != nullptr) {
            // Fetches the tail of the recording while the device and sink_ are still there; after
            // input_->stop() and the resets below it would be lost.
            ReadAvailable();
            QObject::disconnect(io_, nullptr, input_.get(), nullptr);
        }
        input_->stop();
        input_.reset();
        io_ = nullptr;
        sink_ = nullptr;
        // A partial frame kept into the next recording would shift all its samples.
        pending_.clear();
    }

private:
    void ReadAvailable() {
        if (io_ == nullptr || !sink_) return;
        pending_ += io_->readAll();
        // Rounds down to whole frames: with 4-byte frames, 10 pending bytes give 8 to pass on and
        // 2 to keep for the next read.
        const qsizetype whole = pending_.size() / kRecordBytesPerFrame * kRecordBytesPerFrame;
        if (whole == 0) return;
        // Copied so the samples are aligned whatever the byte array's storage.
        std::vector<std::int16_t> samples(static_cast<std::size_t>(whole / 2));
        std::memcpy(samples.data(), pending_.constData(), static_cast<std::size_t>(whole));
        pending_.remove(0, whole);
        // The sink gets a frame count, not a sample count, and a pointer into a local vector,
        // valid only during the call.
        sink_(samples.data(), samples.size() / kRecordChannels);
    }

    std::unique_ptr<QAudioSource> input_;
    QIODevice* io_ = nullptr;
    SampleSink sink_;
    QByteArray pending_;  // a partial frame left from the last read
};

// The new object is not kept here, so deleting it falls to the caller.
SoundPlayer* MakePlayer() { return new QtSoundPlayer; }
SampleSource* MakeInput() { return new QtSoundInput; }

}  // namespace
}  // namespace maker

// C linkage keeps the name unmangled and default visibility exports it, so the loader can find it
// by name. The entry is static: the returned pointer holds as long as the module stays loaded.
extern "C" __attribute__((visibility("default"))) const maker::MediaModuleEntry* QBKMakerMediaModule() {
    static const maker::MediaModuleEntry entry{maker::kMediaModuleVersion, &maker::MakePlayer, &maker::MakeInput};
    return &entry;
}
