// The book project's pictures, its description file (libxml2) and its draft archive.
#include "core/tqbk.h"

#include <libxml/xmlwriter.h>

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <utility>

#include "media/file_names.h"
#include "media/file_utils.h"
#include "platform/file_io.h"
#include "platform/language.h"
#include "platform/qstring_path.h"

namespace maker {
namespace {

// The description's encoding follows the system's default language, not the interface language.
const char* DescriptionEncoding() {
    switch (platform::SystemDefaultLanguageId()) {
        case platform::kLangTraditionalChinese: return "big5";
        case platform::kLangSimplifiedChinese: return "gb2312";
        default: return "UTF-8";
    }
}

struct WriterFree {
    void operator()(xmlTextWriter* writer) const { xmlFreeTextWriter(writer); }
};
struct BufferFree {
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

const xmlChar* Xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// libxml2 takes its text as UTF-8 and converts it on output, hence toUtf8 whatever the declared
// encoding. The named byte array keeps the pointer alive during the call. The writer answers a
// byte count or −1, so 0 and above is success.
bool Attribute(xmlTextWriter* writer, const char* name, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    return xmlTextWriterWriteAttribute(writer, Xml(name), Xml(utf8.constData())) >= 0;
}

// Takes the 8-bit and 32-bit fields alike by integer conversion, so style_ is written as the digit
// "0" and not as a character.
bool Attribute(xmlTextWriter* writer, const char* name, long long value) {
    return Attribute(writer, name, QString::number(value));
}

}  // namespace

// Emptying the folder matters to PackDraft, which zips whatever lies in it: files left by an
// earlier project would end up in the new draft.
TQBK::TQBK(std::uint8_t kind, const QString& workDir) : kind_(kind), workDir_(workDir) {
    if (QFileInfo::exists(workDir_)) ShellDelete(workDir_);
    QDir().mkpath(workDir_);
}

// The file is looked for at each call and music_ itself stays as set; Music() and the description
// give the stored path even when the file is gone.
QString TQBK::GetMusic() const { return IsFileAt(music_) ? music_ : QString(); }

// The list keeps the path as given and does not look for duplicates, so adding one file twice
// makes two entries, each with its own rotation.
int TQBK::AddPicture(const QString& path) {
    if (!IsFileAt(path)) return -1;
    pictures_.push_back({path, 0});
    return static_cast<int>(pictures_.size()) - 1;
}

bool TQBK::DeletePicture(int index) {
    if (!ValidIndex(index)) return false;
    // Later entries move down by one: after index 1 is deleted, the picture that was at 2 is at 1,
    // so indexes kept by a caller must be renewed.
    pictures_.erase(pictures_.begin() + index);
    return true;
}

int TQBK::RotatePicture(int index, int degrees) {
    if (!ValidIndex(index)) return -1;
    TTagInfo& entry = pictures_[static_cast<std::size_t>(index)];
    if (!IsFileAt(entry.PicName) || !IsPictureFile(entry.PicName)) return -1;
    // Reduced into 0–359 whatever the size of the turn, so a result is never taken for −1.
    const long long sum = static_cast<long long>(degrees % 360) + entry.Rotate;
    // The remainder of a negative number is negative in C++, so 360 is added before the second
    // reduction: 0 turned by −90 gives −90, then 270; 270 turned by 180 gives 450, then 90. The
    // angle alone is stored, the picture file is not touched.
    entry.Rotate = static_cast<std::int32_t>(((sum % 360) + 360) % 360);
    return entry.Rotate;
}

bool TQBK::MovePictureUp(int index) {
    if (index <= 0 || !ValidIndex(index)) return false;
    std::swap(pictures_[static_cast<std::size_t>(index)],
              pictures_[static_cast<std::size_t>(index) - 1]);
    return true;
}

bool TQBK::MovePictureDown(int index) {
    // ValidIndex goes first, so the cast never sees a negative index; the second test refuses the
    // last entry, which has nothing after it.
    if (!ValidIndex(index) || static_cast<std::size_t>(index) + 1 >= pictures_.size()) return false;
    std::swap(pictures_[static_cast<std::size_t>(index)],
              pictures_[static_cast<std::size_t>(index) + 1]);
    return true;
}

std::optional<TTagInfo> TQBK::GetPictureInfo(int index) const {
    if (!ValidIndex(index)) return std::nullopt;
    return pictures_[static_cast<std::size_t>(index)];
}

// The document is built whole in memory and the target is written as the last step, so every
// earlier return leaves the file at path alone. An empty list is tested before the existing file,
// so kNoPictures wins when both apply.
int TQBK::SaveDescription(const QString& path, bool refuseExisting) const {
    if (pictures_.empty()) return kNoPictures;
    if (refuseExisting && QFileInfo::exists(path)) return kRefusedExisting;

    std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
    if (!buffer) return kWriteFailed;
    // Declared after the buffer so that it is destroyed first on an early return: freeing the
    // writer flushes into the buffer, which must still exist then.
    std::unique_ptr<xmlTextWriter, WriterFree> writer(xmlNewTextWriterMemory(buffer.get(), 0));
    if (!writer) return kWriteFailed;
    // The writer converts into the declared encoding; a character the encoding cannot hold is
    // written as a character reference.
    bool ok = xmlTextWriterStartDocument(writer.get(), "1.0", DescriptionEncoding(), nullptr) >= 0 &&
              xmlTextWriterStartElement(writer.get(), Xml("HEAD")) >= 0 &&
              Attribute(writer.get(), "style", style_) &&
              Attribute(writer.get(), "background", background_) &&
              Attribute(writer.get(), "cover", cover_) &&
              Attribute(writer.get(), "backcover", backCover_) &&
              Attribute(writer.get(), "bkrMusic", music_) &&
              Attribute(writer.get(), "bookname", bookName_) &&
              Attribute(writer.get(), "authorname", authorName_) &&
              Attribute(writer.get(), "booksortone", sortOne_) &&
              Attribute(writer.get(), "booksorttwo", sortTwo_) &&
              Attribute(writer.get(), "bookmemo", memo_);
    int listed = 0;
    for (const TTagInfo& picture : pictures_) {
        if (!ok) break;
        // A picture whose file has gone is left out without failing the save, and it does not
        // count towards listed.
        if (!IsFileAt(picture.PicName)) continue;
        ok = xmlTextWriterStartElement(writer.get(), Xml("Picture")) >= 0 &&
             Attribute(writer.get(), "PicName", picture.PicName) &&
             Attribute(writer.get(), "Rotate", picture.Rotate) &&
             xmlTextWriterEndElement(writer.get()) >= 0;
        ++listed;
    }
    // Tested before listed, so that a writer error on the first picture is reported as a failure
    // and not as kNoPictureLeft.
    if (!ok) return kWriteFailed;
    if (listed == 0) return kNoPictureLeft;
    // Closes the HEAD element, which is still open here.
    if (xmlTextWriterEndDocument(writer.get()) < 0) return kWriteFailed;
    writer.reset();  // flushes the converted text into the buffer

    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return kWriteFailed;
    // Beside the target and renamed into place whole: a failed write leaves an older file as it was.
    return platform::ReplaceFileContents(platform::PathFromQString(path), xmlBufferContent(buffer.get()),
                                         static_cast<std::size_t>(xmlBufferLength(buffer.get())))
               ? kWritten
               : kWriteFailed;
}

bool TQBK::PackDraft(const QString& target) const {
    const QString folder = workDir_.endsWith('/') ? workDir_ : workDir_ + '/';
    // The name is cut at its last dot: a target "My.Book.zip" gives "My.Book.XML".
    const QString description = folder + QFileInfo(target).completeBaseName() + QStringLiteral(".XML");
    // A project without pictures still packs, only without a description; one that could not
    // be written fails the draft.
    if (SaveDescription(description, false) == kWriteFailed) return false;
    QStringList files;
    // The folder is listed after the description has been saved, so that the archive includes it.
    ListFiles(files, workDir_, QStringLiteral("*.*"));
    return ZipFiles(files, target) == 1;
}

}  // namespace maker
