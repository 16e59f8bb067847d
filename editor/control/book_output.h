// Writing finished books through the container library: the temporary files the library reads
// (a UTF-16 copy of the text, JPEG snapshots of pages, covers and background halves) and the
// calls of its exports by name.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace editor {

class CQBKMakerCtlCtrl;
class ControlRandom;

// The page halves of snapshots.
enum class SpreadHalf { Left, Right };

// A half of a spread picture as a 440 × 630 picture of its own.
QImage HalfOf(const QImage& spread, SpreadHalf half);

// The picture as JPEG of quality 50 through the installed encoder for "image/jpeg"; nothing
// when there is no such encoder or encoding fails.
std::optional<QByteArray> EncodeJpeg(const QImage& picture);

// Writes the picture as JPEG to path (created or replaced). False on any failure; the new file
// is written beside path and put in place whole, so a failure leaves an old file as it was.
bool SaveJpeg(const QImage& picture, const QString& path);

// The temporary files of one output call, in this process's scratch folder
// (platform::ProcessScratchFolder: removed at exit, and after a crash by the next process that
// makes one; other processes' and the user's files are never touched). Every file is created
// new (never one that exists, so no other file or link is written through); a name that is
// taken makes the caller's next number be tried. All created files are removed when the set
// goes, whatever the call's result.
class ScratchFiles {
public:
    ScratchFiles() = default;
    ~ScratchFiles();
    ScratchFiles(const ScratchFiles&) = delete;
    ScratchFiles& operator=(const ScratchFiles&) = delete;

    // Creates an empty file named by the printf pattern (one int conversion) with the number
    // number(); a taken name calls number() again, up to a bound. The path, or an empty string
    // when no file could be created.
    QString Create(const char* pattern, const std::function<int()>& number);
    // Writes bytes into a file Create made; false on failure, and the file is discarded.
    bool Fill(const QString& path, const QByteArray& bytes);
    // Removes one file of the set now (a snapshot that failed leaves no empty file behind).
    void Discard(const QString& path);
    const QStringList& Paths() const { return paths_; }

private:
    QStringList paths_;
};

// The output operations of the control, given access to its page state. One object per call.
class BookOutput {
public:
    explicit BookOutput(CQBKMakerCtlCtrl& control) : ctl_(control) {}

    std::int32_t SaveTextQBK(const QString& filepathname);
    // Stores the text colour into the written book; 1, or 0 when it could not be stored.
    std::int32_t StoreTextColor(const QString& book) const;
    std::int32_t SaveMagQBK(const QString& filepathname);
    std::int32_t SaveFlashQBK(const QString& filepathname);
    std::int32_t GetTextCoverImage(const QString& filepathname);

private:
    // Shows page index with the page composed on the compose buffer as a repaint leaves it,
    // then the snapshot composition on top. 1; -1 when the page cannot be shown; -2 without
    // a compose buffer.
    std::int32_t ComposePageSnapshot(int index);
    // Page index as two JPEG halves into the scratch files left and right. 1; -1 / -2 as
    // ComposePageSnapshot, -1 when a half cannot be written (then neither file stays).
    std::int32_t PageSnapshot(int index, ScratchFiles& scratch, const QString& left,
                              const QString& right);
    // One half of a cover page (front: right half of page 0, back: left half of page 1) given
    // to save, then back to the page that was current. 1; -1 / -2 as ComposePageSnapshot, -1
    // when save fails.
    std::int32_t CoverSnapshot(int index, SpreadHalf half,
                               const std::function<bool(const QImage&)>& save);
    // CoverSnapshot into a scratch file as JPEG; a failed snapshot leaves no file.
    std::int32_t ScratchCoverSnapshot(int index, SpreadHalf half, ScratchFiles& scratch,
                                      const QString& path);
    // The background picture stretched over a spread, as its two halves; nothing when the
    // picture cannot be read.
    std::optional<std::pair<QImage, QImage>> BackgroundHalves() const;
    // Tells the control's host that done of total snapshots are taken and lets it paint.
    void ReportProgress(int done, int total);

    CQBKMakerCtlCtrl& ctl_;
};

}  // namespace editor
