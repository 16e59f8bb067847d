// The book project file (".qbkp"): a ZIP holding a versioned XML description of the project
// ("project.xml"), the page editor's document file ("document.xml") and a copy of every file the
// project uses under "files/", so a project copied to another machine opens complete. No
// widgets here: tests and the fuzz target drive it directly.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/text_attributes.h"
#include "core/tqbk.h"

namespace maker {

// Version 1 is the first; files of a later version are refused.
inline constexpr int kProjectFileVersion = 1;
inline constexpr const char* kProjectSuffix = "qbkp";

// Everything about a project outside the editor's document. Paths are full paths of files on
// this machine: written from where they are, read back as the copies taken out of the file.
// A file of the session's scratch folder that no field names: the recording not yet used, a
// screen capture (in the order of its list), or any other file lying there.
struct TScratchFile {
    enum Role { kOther = 0, kRecording = 1, kCapture = 2 };
    QString Path;
    Role Kind = kOther;
};

struct TProjectDescription {
    int Kind = TQBK::kMagazine;  // TQBK's kinds
    int Step = 1;
    // The project's own fields (set when a book was made) ...
    QString BookName, AuthorName, Memo;
    std::int32_t SortOne = 0, SortTwo = 0;
    // ... and what the make page shows: name and author fields, category positions.
    QString NameField, AuthorField;
    int SortOneIndex = 0, SortTwoIndex = 0;
    QString Background, Music, Cover, FlashMovie;
    std::vector<TTagInfo> Pictures;  // the picture library, with rotations
    QStringList PictureBook;         // a picture book's pictures, in order
    TTextDocFont TextFont;
    TTextDocCoverFont CoverFont;
    TMagDocFont MagFont;
    // A text book's text as handed to the editor, and the empty file later imports hand over.
    QString BookText, EmptyText;
    // The session's unnamed scratch files, so a restored project has them again.
    std::vector<TScratchFile> ScratchFiles;
    QDateTime SavedAt;  // set by WriteProjectFile
};

struct TProjectWriteResult {
    bool Written = false;
    QString Error;        // why not, when not written
    QStringList LeftOut;  // files the project names that no longer exist (not in the file)
};

// Writes the project file at target: a new file beside it, renamed over target only when
// written whole. editorDocument is a document file the editor wrote (empty: none); its <files>
// table is rewritten to name the copies in the project file.
TProjectWriteResult WriteProjectFile(const QString& target, TProjectDescription description,
                                     const QString& editorDocument);

struct TProjectReadResult {
    bool Read = false;
    QString Error;  // why the file is refused
    TProjectDescription Description;
    QString EditorDocument;  // the editor's document taken out, or empty
};

// Takes the project file at source apart into extractDir (created; files of the same names
// replaced) and reads its description. A damaged, truncated or foreign file, or one of a later
// version, is refused with a reason; nothing outside extractDir is ever written.
TProjectReadResult ReadProjectFile(const QString& source, const QString& extractDir);

// The description from a file's bytes, for the fuzz target and the recent list: refuses what
// ReadProjectFile refuses, without taking files out.
TProjectReadResult ReadProjectBytes(const QByteArray& bytes, const QString& extractDir);

// What the recent list shows of a project file without taking it apart: its description (paths
// unresolved) and its small cover picture (JPEG bytes, or empty).
struct TProjectSummary {
    bool Read = false;
    TProjectDescription Description;
    QByteArray CoverJpeg;
};
TProjectSummary ReadProjectSummary(const QString& source);

// Why a project file was refused or not written is said in English unless the program installs
// a translator: it gets each reason's key ("PRJ_DAMAGED", ...) and its English text (with %1,
// %2 where the file's names go) and answers the text in the interface language (empty: English).
using TProjectReasonTranslator = std::function<QString(const QString& key, const QString& english)>;
void SetProjectReasonTranslator(TProjectReasonTranslator translator);

}  // namespace maker
