/*
 * Records sound from a sample source into a new WAV file. Start opens the file and empties the
 * ring before it starts the source, whose blocks then arrive in Receive; Receive passes each
 * through the ring, and Drain writes it out within the same call. The timer's Tick refreshes the
 * time text and calls Stop at the limit. Stop halts the source, drains what is left and closes the
 * file, in that order. A failed write sets a flag that makes later blocks be dropped and queues
 * the stop for the event loop.
 */
#include "media/audio_recorder.h"

#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>
#include <cstring>

#include "media/file_utils.h"
#include "media/sample_source.h"

namespace maker {

namespace {

// 100 buffers of 4096 bytes: twice the 50 buffers between the input and the recorder.
constexpr std::size_t kRingBytes = 100 * 4096;
// Also the precision of the time limit: a recording can overrun it by about one tick.
constexpr int kTimerMs = 50;

}  // namespace

void RingBuffer::Reset(std::size_t capacity) {
    std::lock_guard lock(mutex_);
    data_.assign(capacity, 0);
    head_ = 0;
    size_ = 0;
}

std::size_t RingBuffer::Capacity() const {
    std::lock_guard lock(mutex_);
    return data_.size();
}

std::size_t RingBuffer::Size() const {
    std::lock_guard lock(mutex_);
    return size_;
}

// The free space starts at head_ + size_, wrapped, so a write may need two copies. With capacity
// 10, head_ 7 and size_ 2, four bytes go in as one at index 9 and three from index 0. Capacity 0
// makes count 0 and must skip the modulo.
std::size_t RingBuffer::Write(const void* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    const std::size_t capacity = data_.size();
    const std::size_t count = std::min(size, capacity - size_);
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t tail = capacity == 0 ? 0 : (head_ + size_) % capacity;
    for (std::size_t done = 0; done < count;) {
        const std::size_t run = std::min(count - done, capacity - tail);
        std::memcpy(data_.data() + tail, bytes + done, run);
        done += run;
        tail = (tail + run) % capacity;
    }
    size_ += count;
    return count;
}

// Copies up to the end of the storage, then goes on from index 0. An empty buffer gives count 0,
// so the modulo is never reached with capacity 0.
std::size_t RingBuffer::Read(void* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    const std::size_t capacity = data_.size();
    const std::size_t count = std::min(size, size_);
    auto* bytes = static_cast<unsigned char*>(data);
    for (std::size_t done = 0; done < count;) {
        const std::size_t run = std::min(count - done, capacity - head_);
        std::memcpy(bytes + done, data_.data() + head_, run);
        done += run;
        head_ = (head_ + run) % capacity;
    }
    size_ -= count;
    return count;
}

bool WavWriter::Open(const QString& path) {
    Close();
    SF_INFO info{};
    info.samplerate = kRecordSampleRate;
    info.channels = kRecordChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    return file_ != nullptr;
}

bool WavWriter::Write(const std::int16_t* samples, std::size_t frames) {
    if (file_ == nullptr) return false;
    const auto count = static_cast<sf_count_t>(frames);
    // libsndfile returns the frames it wrote; a short count, as on a full disk, is a failure.
    return sf_writef_short(file_, samples, count) == count;
}

void WavWriter::Close() {
    if (file_ == nullptr) return;
    sf_close(file_);
    file_ = nullptr;
}

// 65250 ms gives "1:05.250" and 3725045 ms gives "1:02:05.045". A negative time shows as zero.
QString FormatRecordTime(std::int64_t milliseconds) {
    const std::int64_t ms = std::max<std::int64_t>(milliseconds, 0);
    const auto zzz = static_cast<int>(ms % 1000);
    const std::int64_t totalSeconds = ms / 1000;
    const auto seconds = static_cast<int>(totalSeconds % 60);
    const std::int64_t totalMinutes = totalSeconds / 60;
    if (totalMinutes < 60)
        return QString::asprintf("%d:%2.2d.%3.3d", static_cast<int>(totalMinutes), seconds, zzz);
    return QString::asprintf("%d:%2.2d:%2.2d.%3.3d", static_cast<int>(totalMinutes / 60),
                             static_cast<int>(totalMinutes % 60), seconds, zzz);
}

AudioRecorder::AudioRecorder(SampleSource& source, QObject* parent)
    : QObject(parent), source_(source), ring_(0) {  // sized by Start
    timer_.setInterval(kTimerMs);
    connect(&timer_, &QTimer::timeout, this, &AudioRecorder::Tick);
}

AudioRecorder::~AudioRecorder() { Stop(); }

bool AudioRecorder::SourceAvailable() const { return source_.Available(); }

AudioRecorder::StartResult AudioRecorder::Start(const QString& folder) {
    if (recording_) return StartResult::AlreadyRecording;
    if (!source_.Available()) return StartResult::NoInput;
    if (!QDir().mkpath(folder)) return StartResult::FileError;
    const QString path = QDir(folder).filePath(NewGuidText() + QStringLiteral(".wav"));
    if (!writer_.Open(path)) return StartResult::FileError;
    ring_.Reset(kRingBytes);
    writeFailed_ = false;
    framesReceived_ = 0;
    // Read after framesReceived_ is cleared, so without a clock it is 0; a clock may already stand
    // at any position, which ElapsedMs subtracts.
    startPos_ = PositionMs();
    const bool started = source_.Start(
        [this](const std::int16_t* samples, std::size_t frames) { Receive(samples, frames); });
    if (!started) {
        writer_.Close();
        QFile::remove(path);
        return StartResult::InputError;
    }
    recordedPath_ = path;
    recording_ = true;
    timeText_ = FormatRecordTime(0);
    emit TimeTextChanged(timeText_);
    timer_.start();
    emit Started();
    return StartResult::Started;
}

// recording_ stays true until the source has stopped, so blocks it delivers while stopping are
// still taken. It is false before the signal, so a slot of Stopped can already call
// TakeRecordedPath, and the file is closed by then.
void AudioRecorder::Stop() {
    if (!recording_) return;
    source_.Stop();
    recording_ = false;
    timer_.stop();
    Drain();
    writer_.Close();
    emit Stopped();
}

void AudioRecorder::Tick() {
    if (!recording_) return;
    const std::int64_t elapsed = ElapsedMs();
    timeText_ = FormatRecordTime(elapsed);
    emit TimeTextChanged(timeText_);
    // Widened before multiplying: from 35792 minutes on the product no longer fits a 32-bit int.
    if (limitMinutes_ > 0 && elapsed >= static_cast<std::int64_t>(limitMinutes_) * 60000) Stop();
}

QString AudioRecorder::TakeRecordedPath() {
    // When the file is gone the path is kept, not cleared; only a successful call empties it.
    if (recording_ || recordedPath_.isEmpty() || !QFileInfo::exists(recordedPath_)) return {};
    return std::exchange(recordedPath_, QString());
}

void AudioRecorder::AdoptRecording(const QString& path) {
    if (!recording_) recordedPath_ = path;
}

std::int64_t AudioRecorder::ElapsedMs() const { return PositionMs() - startPos_; }

std::int64_t AudioRecorder::PositionMs() const {
    if (clock_ != nullptr) return clock_->PositionMs();
    // Multiplying first keeps the milliseconds: 22050 frames at 44100 Hz give 500.
    return static_cast<std::int64_t>(framesReceived_ * 1000 / kRecordSampleRate);
}

void AudioRecorder::Receive(const std::int16_t* samples, std::size_t frames) {
    if (!recording_ || writeFailed_) return;
    framesReceived_ += frames;
    if (monitor_) monitor_(samples, frames);
    // The ring takes what fits; the writer drains it, and the rest follows.
    const auto* bytes = reinterpret_cast<const unsigned char*>(samples);
    std::size_t left = frames * kRecordBytesPerFrame;
    // A block may exceed the ring: 500000 bytes go in as 409600 and, once Drain has made room,
    // 90400.
    while (left > 0 && !writeFailed_) {
        const std::size_t taken = ring_.Write(bytes, left);
        bytes += taken;
        left -= taken;
        Drain();
    }
}

void AudioRecorder::Drain() {
    std::vector<std::int16_t> block(4096 / sizeof(std::int16_t));
    while (ring_.Size() >= static_cast<std::size_t>(kRecordBytesPerFrame)) {
        // Rounded down to whole frames: with 4 bytes a frame, 10 bytes in the ring give a read of
        // 8, and the other 2 wait for more.
        const std::size_t want =
            std::min(ring_.Size(), block.size() * sizeof(std::int16_t)) / kRecordBytesPerFrame *
            kRecordBytesPerFrame;
        const std::size_t got = ring_.Read(block.data(), want);
        // Reading must go on after a failure, as the loop ends only when less than a frame is
        // left.
        if (writeFailed_) continue;  // dropped: the file takes nothing more
        if (!writer_.Write(block.data(), got / kRecordBytesPerFrame)) {
            // Set before the call is queued, so one recording queues it once however many blocks
            // remain.
            writeFailed_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    Stop();  // nothing when the author stopped first
                    emit WriteFailure();
                },
                Qt::QueuedConnection);
        }
    }
}

}  // namespace maker
