// The recording chain of the audio page: a sample source feeds a ring buffer that a WAV writer
// (44100 Hz, 16 bit, stereo, through libsndfile) drains, and the live spectrum watches the same
// samples. A 50 ms timer shows the elapsed time and stops the recording at the time limit.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

struct sf_private_tag;

namespace maker {

class SampleSource;

// A fixed-size byte queue: writes take what fits, reads take what is there.
class RingBuffer {
public:
    explicit RingBuffer(std::size_t capacity = 0) { Reset(capacity); }
    // Empties the buffer and gives it the capacity.
    void Reset(std::size_t capacity);
    std::size_t Capacity() const;
    std::size_t Size() const;
    // Bytes accepted (fewer than size when the buffer fills).
    std::size_t Write(const void* data, std::size_t size);
    // Bytes copied out (fewer than size when the buffer empties).
    std::size_t Read(void* data, std::size_t size);

private:
    mutable std::mutex mutex_;
    std::vector<unsigned char> data_;
    std::size_t head_ = 0;  // next byte to read
    std::size_t size_ = 0;
};

// A 16-bit PCM WAV file, 44100 Hz stereo. The file is complete once closed.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    // Creates (or replaces) the file; false when it cannot be written.
    bool Open(const QString& path);
    bool IsOpen() const { return file_ != nullptr; }
    // Whole frames of interleaved samples; false on a write error.
    bool Write(const std::int16_t* samples, std::size_t frames);
    void Close();

private:
    sf_private_tag* file_ = nullptr;
};

// Elapsed-time text of the time box: "m:ss.zzz", from one hour on "h:mm:ss.zzz".
QString FormatRecordTime(std::int64_t milliseconds);

// Where the recording's position comes from. Without one the recorder counts the frames it
// received, which is the sound input's own position.
class RecordClock {
public:
    virtual ~RecordClock() = default;
    virtual std::int64_t PositionMs() const = 0;
};

class AudioRecorder : public QObject {
    Q_OBJECT

public:
    enum class StartResult {
        Started,
        AlreadyRecording,  // ignored: a recording is running
        NoInput,           // no sound input: nothing was created
        FileError,         // the WAV file could not be created
        InputError,        // the input refused to start; the empty file is removed
    };

    // The source (and the clock, when given) must outlive the recorder.
    explicit AudioRecorder(SampleSource& source, QObject* parent = nullptr);
    ~AudioRecorder() override;

    void SetClock(const RecordClock* clock) { clock_ = clock; }
    // Minutes; 0 or less records until stopped.
    void SetTimeLimitMinutes(int minutes) { limitMinutes_ = minutes; }
    // Pass-through for the live display: every block of samples that reaches the file.
    void SetMonitor(std::function<void(const std::int16_t*, std::size_t)> monitor) {
        monitor_ = std::move(monitor);
    }

    bool SourceAvailable() const;
    // Starts recording into a new "{GUID}.wav" in folder (created when missing).
    StartResult Start(const QString& folder);
    // Stops a running recording and completes the file; ignored when idle.
    void Stop();
    // One timer tick: refreshes the time text and applies the time limit. Runs every 50 ms
    // while recording; callable directly.
    void Tick();

    bool Recording() const { return recording_; }
    // True when the last recording stopped because its file could not be written on (a full
    // disk): the file keeps what was written before.
    bool WriteFailed() const { return writeFailed_; }
    // The last recording's file, empty when there is none to insert.
    QString RecordedPath() const { return recordedPath_; }
    // The recorded file's path for inserting it, once: empty afterwards, and empty when the
    // file is gone or a recording is running.
    QString TakeRecordedPath();
    // Takes an existing recording's file as the last recording (a restored project's); ignored
    // while recording.
    void AdoptRecording(const QString& path);
    QString TimeText() const { return timeText_; }
    std::int64_t ElapsedMs() const;
    QTimer& Timer() { return timer_; }

signals:
    void Started();
    void Stopped();
    void TimeTextChanged(const QString& text);
    // The file could not be written on: sent once the recording has stopped (after Stopped).
    void WriteFailure();

private:
    void Receive(const std::int16_t* samples, std::size_t frames);
    // Writes what the ring holds; on a write error the rest is dropped and the stop is queued
    // (the source may be inside its delivery, which must not stop it).
    void Drain();
    std::int64_t PositionMs() const;

    SampleSource& source_;
    const RecordClock* clock_ = nullptr;
    std::function<void(const std::int16_t*, std::size_t)> monitor_;
    RingBuffer ring_;
    WavWriter writer_;
    QTimer timer_;
    bool recording_ = false;
    bool writeFailed_ = false;
    int limitMinutes_ = 1;
    std::uint64_t framesReceived_ = 0;
    std::int64_t startPos_ = 0;
    QString recordedPath_;
    QString timeText_;
};

}  // namespace maker
