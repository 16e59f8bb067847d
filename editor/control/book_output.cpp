#include "book_output.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <future>

#include "control/host_notifications.h"
#include "control/qbk_maker_ctl_ctrl.h"
#include "document/flash_archive.h"
#include "platform/file_io.h"
#include "platform/language.h"
#include "platform/qstring_path.h"
#include "render/page_painter.h"
#include "text/text_decoding.h"

namespace editor {
namespace {

constexpr int kJpegQuality = 50;
// How many names one temporary file may try before the call gives up on it.
constexpr int kMaxNameAttempts = 10000;
// The read direction of magazines and of text written in horizontal lines: left to right (1).
// Text written in vertical columns is read right to left (0), and its book says so.
constexpr int kReadDirection = 1;
constexpr int kReadRightToLeft = 0;
constexpr int kMaterialSingleFile = 4;

// Exports of the container library, as the control calls them.
using TarTxtFileFn = int (*)(const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                             const char16_t*, int, int, int, int, int, int, int, const char16_t*,
                             const char16_t*, const char16_t*, const char16_t*, int,
                             const char16_t*);
using SetTextColorFn = int (*)(const char16_t*, int);
using StartTarJpgFn = int (*)();
using AddJpgFileFn = int (*)(const char16_t*);
using TarJpgFn = int (*)(const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                         const char16_t*, int, int, int, const char16_t*);
using TarSingleFileFn = int (*)(const char16_t*, const char16_t*, int, const char16_t*,
                                const char16_t*, int);

template <typename Fn>
Fn Export(const CQBKMakerCtlCtrl& control, const char* name) {
    return reinterpret_cast<Fn>(control.LibraryExport(name));
}

// The bytes of a path given as a QString (names that are not UTF-8 in the surrogate-escape form).
std::filesystem::path FsPath(const QString& path) { return platform::PathFromQString(path); }

// A string argument of the library; the text stays owned by the QString. Paths go as they are:
// the library reads the surrogate-escape form back into the same bytes.
const char16_t* Arg(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }
// Null for an empty string (an input the library should leave out).
const char16_t* OptionalArg(const QString& text) { return text.isEmpty() ? nullptr : Arg(text); }

// The text as the library reads a UTF-16 file: FF FE, then little-endian units.
QByteArray Utf16LeWithMark(const QString& text) {
    QByteArray bytes;
    bytes.reserve(2 + 2 * text.size());
    bytes.append('\xFF').append('\xFE');
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes.append(static_cast<char>(unit & 0xFF)).append(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Writes all bytes to path opened in mode; false on any failure.
bool WriteBytes(const QString& path, const QByteArray& bytes, platform::File::Mode mode) {
    platform::File file;
    return file.Open(FsPath(path), mode) &&
           file.WriteAll(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The writer format of the installed encoder for "image/jpeg"; empty when there is none.
QByteArray JpegFormat() {
    static const QByteArray format = [] {
        const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType("image/jpeg");
        return formats.isEmpty() ? QByteArray() : formats.front();
    }();
    return format;
}

// The folder of this process's temporary files: removed at exit and, after a crash, by the
// next process that makes one; never another process's files.
QString ScratchFolder() {
    const std::filesystem::path folder = platform::ProcessScratchFolder("ombrevix");
    return folder.empty() ? QString() : platform::QStringFromPath(folder) + u'/';
}

}  // namespace

QImage HalfOf(const QImage& spread, SpreadHalf half) {
    return spread.copy(QRect(half == SpreadHalf::Left ? 0 : HalfWidth, 0, HalfWidth, SpreadHeight));
}

std::optional<QByteArray> EncodeJpeg(const QImage& picture) {
    const QByteArray format = JpegFormat();
    if (format.isEmpty() || picture.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(kJpegQuality);
    if (!writer.write(picture)) return std::nullopt;
    return bytes;
}

bool SaveJpeg(const QImage& picture, const QString& path) {
    const std::optional<QByteArray> jpeg = EncodeJpeg(picture);
    if (!jpeg) return false;
    // Written beside the target and put in place whole: a failure leaves an old file as it was.
    platform::ReplacingFile file;
    if (file.Create(FsPath(path)) &&
        file.file().WriteAll(jpeg->constData(), static_cast<std::size_t>(jpeg->size())) &&
        file.Commit())
        return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Temporary files

ScratchFiles::~ScratchFiles() {
    std::error_code ignored;
    for (const QString& path : paths_) std::filesystem::remove(FsPath(path), ignored);
}

QString ScratchFiles::Create(const char* pattern, const std::function<int()>& number) {
    const QString folder = ScratchFolder();
    if (folder.isEmpty()) return QString();
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const QString path = folder + QString::asprintf(pattern, number());
        platform::File file;
        if (file.CreateExclusive(FsPath(path))) {
            paths_.append(path);
            return path;
        }
        // Only a taken name is worth another number; any other error stays.
        if (errno != EEXIST) break;
    }
    return QString();
}

bool ScratchFiles::Fill(const QString& path, const QByteArray& bytes) {
    // The file was made by Create and is ours: it is written as it is, never created anew.
    if (!path.isEmpty() && WriteBytes(path, bytes, platform::File::Mode::ReadWrite)) return true;
    Discard(path);
    return false;
}

void ScratchFiles::Discard(const QString& path) {
    if (path.isEmpty() || !paths_.removeOne(path)) return;
    std::error_code ignored;
    std::filesystem::remove(FsPath(path), ignored);
}

// ---------------------------------------------------------------------------------------------
// Snapshots

std::int32_t BookOutput::ComposePageSnapshot(int index) {
    BookDocument& document = ctl_.document_;
    // A page put away by StopCurPage is shown again, as StartCurPage does.
    if (ctl_.currentPage_ == nullptr && document.currentIndex == index) document.currentIndex = -1;
    if (ctl_.GotoPage(index) != index || ctl_.currentPage_ == nullptr) return -1;
    if (ctl_.composeBuffer_.isNull()) return -2;
    ctl_.Deselect();
    // The repaint of the page change, at once: the whole spread as shown.
    {
        QPainter buffer(&ctl_.composeBuffer_);
        const PageScene scene{*ctl_.currentPage_, ctl_.backgroundCache_,
                              ArgbFromColorRef(ctl_.controlBackColor_), nullptr};
        ComposePage(buffer, scene, QRect(0, 0, SpreadWidth, SpreadHeight), ctl_);
    }
    return ctl_.ComposeSnapshot() ? 1 : -2;
}

std::int32_t BookOutput::PageSnapshot(int index, ScratchFiles& scratch, const QString& left,
                                      const QString& right) {
    const std::int32_t composed = ComposePageSnapshot(index);
    std::int32_t result = composed;
    if (composed == 1) {
        // The two halves are encoded at the same time, the left one on a thread of its own;
        // each is the same JPEG either way.
        const QImage& spread = ctl_.composeBuffer_;
        auto leftEncoding = std::async(std::launch::async, EncodeJpeg,
                                       HalfOf(spread, SpreadHalf::Left));
        const std::optional<QByteArray> rightJpeg = EncodeJpeg(HalfOf(spread, SpreadHalf::Right));
        const std::optional<QByteArray> leftJpeg = leftEncoding.get();
        if (!leftJpeg || !scratch.Fill(left, *leftJpeg) || !rightJpeg ||
            !scratch.Fill(right, *rightJpeg))
            result = -1;
    }
    // No empty file is left for a half that was not written: the library reports it missing.
    if (result != 1) {
        scratch.Discard(left);
        scratch.Discard(right);
    }
    return result;
}

std::int32_t BookOutput::CoverSnapshot(int index, SpreadHalf half,
                                       const std::function<bool(const QImage&)>& save) {
    const int remembered = ctl_.document_.currentIndex;
    std::int32_t result = ComposePageSnapshot(index);
    if (result == 1 && !save(HalfOf(ctl_.composeBuffer_, half))) result = -1;
    if (remembered != index && ctl_.document_.currentIndex == index) ctl_.GotoPage(remembered);
    return result;
}

std::int32_t BookOutput::ScratchCoverSnapshot(int index, SpreadHalf half, ScratchFiles& scratch,
                                              const QString& path) {
    const std::int32_t result = CoverSnapshot(index, half, [&](const QImage& picture) {
        const std::optional<QByteArray> jpeg = EncodeJpeg(picture);
        return jpeg && scratch.Fill(path, *jpeg);
    });
    if (result != 1) scratch.Discard(path);
    return result;
}

std::optional<std::pair<QImage, QImage>> BookOutput::BackgroundHalves() const {
    const QImage picture = ReadPictureFrame(ctl_.document_.backgroundImage, 0);
    if (picture.isNull()) return std::nullopt;
    QImage spread(SpreadWidth, SpreadHeight, QImage::Format_RGB32);
    spread.fill(Qt::white);
    {
        QPainter painter(&spread);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, SpreadWidth, SpreadHeight), picture);
    }
    return std::make_pair(HalfOf(spread, SpreadHalf::Left), HalfOf(spread, SpreadHalf::Right));
}

void BookOutput::ReportProgress(int done, int total) {
    PostOutputProgress(ctl_.parentWidget(), done, total);
}

// ---------------------------------------------------------------------------------------------
// The books

std::int32_t BookOutput::GetTextCoverImage(const QString& filepathname) {
    return CoverSnapshot(0, SpreadHalf::Right,
                         [&](const QImage& picture) { return SaveJpeg(picture, filepathname); });
}

std::int32_t BookOutput::StoreTextColor(const QString& book) const {
    // The colour the text pages are drawn in goes with the text; black (the default) and no
    // colour are the same to a reader, so older books stay as they were.
    const std::int32_t color = ctl_.document_.textFontColor;
    if (color < 0 || (color & 0x00FFFFFF) == 0) return 1;
    const auto setTextColor = Export<SetTextColorFn>(ctl_, "SetTextColor");
    return setTextColor != nullptr && setTextColor(Arg(book), color & 0x00FFFFFF) == 1 ? 1 : 0;
}

std::int32_t BookOutput::SaveTextQBK(const QString& filepathname) {
    const auto tarTxtFile = Export<TarTxtFileFn>(ctl_, "TarTxtFile");
    if (tarTxtFile == nullptr) return -1;
    const BookDocument& document = ctl_.document_;
    if (document.textFiles.isEmpty()) return -2;

    ctl_.random_.Seed(static_cast<std::uint32_t>(std::time(nullptr)));
    const auto upTo1000 = [this] { return ctl_.random_.Next() % 1000; };
    ScratchFiles scratch;
    const QString textFile = scratch.Create("~QBKTxt%04d.tmp", upTo1000);
    if (textFile.isEmpty() ||
        !scratch.Fill(textFile, Utf16LeWithMark(JoinTextFiles(document.textFiles))))
        return -1;

    // Every part must be written, or the call fails before the library is asked: a book
    // without its background or covers would be reported as made. The book that was there
    // stays as it was.
    QString backgroundLeft, backgroundRight;
    if (!document.backgroundImage.isEmpty()) {
        const auto halves = BackgroundHalves();
        if (!halves) return -1;  // the background picture no longer reads
        const auto leftJpeg = EncodeJpeg(halves->first);
        const auto rightJpeg = EncodeJpeg(halves->second);
        if (!leftJpeg || !rightJpeg) return -1;
        backgroundLeft = scratch.Create("~QBKJpgl%d.tmp", upTo1000);
        backgroundRight = scratch.Create("~QBKJpgr%d.tmp", upTo1000);
        if (!scratch.Fill(backgroundLeft, *leftJpeg) || !scratch.Fill(backgroundRight, *rightJpeg))
            return -1;
    }

    const QString cover = scratch.Create("~QBKJpgc%d.tmp", upTo1000);
    if (const std::int32_t shot = ScratchCoverSnapshot(0, SpreadHalf::Right, scratch, cover); shot != 1)
        return shot;
    ReportProgress(1, 2);
    const QString backCover = scratch.Create("~QBKJpgb%d.tmp", upTo1000);
    if (const std::int32_t shot = ScratchCoverSnapshot(1, SpreadHalf::Left, scratch, backCover); shot != 1)
        return shot;
    ReportProgress(2, 2);

    const bool traditional =
        platform::SystemDefaultLanguageId() == platform::kLangTraditionalChinese;
    // The library writes the book beside its place and puts it there only when it is whole.
    const std::int32_t result = tarTxtFile(
        Arg(textFile), Arg(filepathname), Arg(document.bookName), Arg(document.author),
        Arg(document.textFontFamily), document.bookCategory & 0xFF,
        document.readingDirection != 0 ? kReadDirection : kReadRightToLeft, document.readingDirection, document.textFontSize, traditional ? 1 : 0,
        document.textLineSpace, document.wordSpace, OptionalArg(cover), OptionalArg(backCover),
        OptionalArg(backgroundLeft), OptionalArg(backgroundRight), document.musicType,
        OptionalArg(document.backgroundAudio));
    return result == 1 ? StoreTextColor(filepathname) : result;
}

std::int32_t BookOutput::SaveMagQBK(const QString& filepathname) {
    const auto startTarJpg = Export<StartTarJpgFn>(ctl_, "StartTarJpg");
    const auto addJpgFile = Export<AddJpgFileFn>(ctl_, "AddJpgFile");
    const auto tarJpg = Export<TarJpgFn>(ctl_, "TarJpg");
    if (startTarJpg == nullptr || addJpgFile == nullptr || tarJpg == nullptr) return -1;
    ctl_.GotoPage(0);
    startTarJpg();

    ctl_.random_.Seed(static_cast<std::uint32_t>(std::time(nullptr)));
    // Page files are numbered on from (random mod 1000) + 5; a taken number is passed over.
    int number = ctl_.random_.Next() % 1000 + 5;
    const auto nextNumber = [&number] { return number++; };
    ScratchFiles scratch;
    // Every content spread, then the two covers.
    const int pageCount = ctl_.document_.PageCount();
    const int total = std::max(pageCount - 2, 0) + 2;
    int done = 0;
    for (int index = 2; index < pageCount; ++index) {
        const QString left = scratch.Create("~QBKImg%04d.tmp", nextNumber);
        const QString right = scratch.Create("~QBKImg%04d.tmp", nextNumber);
        // A page that cannot be written fails the call: the book would be short of it (a full
        // temporary folder once made a "made" magazine of none of its 320 pages).
        if (left.isEmpty() || right.isEmpty()) return -1;
        if (const std::int32_t shot = PageSnapshot(index, scratch, left, right); shot != 1)
            return shot;
        if (addJpgFile(Arg(left)) != 1 || addJpgFile(Arg(right)) != 1) return -1;
        ReportProgress(++done, total);
    }

    const auto anyNumber = [this] { return ctl_.random_.Next(); };
    const QString cover = scratch.Create("~QBKJpgc%d.tmp", anyNumber);
    if (const std::int32_t shot = ScratchCoverSnapshot(0, SpreadHalf::Right, scratch, cover); shot != 1)
        return shot;
    ReportProgress(++done, total);
    const QString backCover = scratch.Create("~QBKJpgb%d.tmp", anyNumber);
    if (const std::int32_t shot = ScratchCoverSnapshot(1, SpreadHalf::Left, scratch, backCover); shot != 1)
        return shot;
    ReportProgress(++done, total);

    const BookDocument& document = ctl_.document_;
    return tarJpg(Arg(filepathname), Arg(document.author), Arg(document.bookName), OptionalArg(cover),
               OptionalArg(backCover), document.bookCategory & 0xFF, kReadDirection,
               document.musicType, OptionalArg(document.backgroundAudio));
}

std::int32_t BookOutput::SaveFlashQBK(const QString& filepathname) {
    const auto tarSingleFile = Export<TarSingleFileFn>(ctl_, "TarSingleFile");
    if (tarSingleFile == nullptr || ctl_.currentPage_ == nullptr) return -1;
    // The movie of a Flash book is the first (and only) object of its one page.
    const auto& objects = ctl_.currentPage_->objects;
    if (objects.empty()) return -2;
    const auto* movie = dynamic_cast<const CFlashArchive*>(objects.front().get());
    if (movie == nullptr) return -3;
    const BookDocument& document = ctl_.document_;
    return tarSingleFile(Arg(movie->moviePath), Arg(filepathname), document.bookCategory & 0xFF,
                         Arg(document.author), Arg(document.bookName), kMaterialSingleFile);
}

// ---------------------------------------------------------------------------------------------
// The control's output operations: nothing thrown leaves them.

std::int32_t CQBKMakerCtlCtrl::SaveTextQBK(const QString& filepathname) {
    try {
        FinishTyping();
        return BookOutput(*this).SaveTextQBK(filepathname);
    } catch (...) {
        return -1;
    }
}

std::int32_t CQBKMakerCtlCtrl::SaveMagQBK(const QString& filepathname, std::int16_t /*type*/) {
    try {
        FinishTyping();
        return BookOutput(*this).SaveMagQBK(filepathname);
    } catch (...) {
        return -1;
    }
}

std::int32_t CQBKMakerCtlCtrl::SaveFlashQBK(const QString& filepathname) {
    try {
        FinishTyping();
        return BookOutput(*this).SaveFlashQBK(filepathname);
    } catch (...) {
        return -1;
    }
}

std::int32_t CQBKMakerCtlCtrl::GetTextCoverImage(const QString& filepathname) {
    try {
        FinishTyping();
        return BookOutput(*this).GetTextCoverImage(filepathname);
    } catch (...) {
        return -1;
    }
}

}  // namespace editor
