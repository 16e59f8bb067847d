// The seam between the maker and the dialogs a test cannot click: modal windows, the folder
// browser and the file dialogs. Each goes to the platform's dialog unless a test installed an
// answer.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace maker {

// Shows a modal window and answers its result. A test answer receives the window (shown, not
// modal) and returns the result in its place; it may press the window's buttons.
using ModalAnswer = std::function<int(QDialog& dialog)>;
ModalAnswer SetModalAnswer(ModalAnswer answer);
int RunModal(QDialog& dialog);

// config.ini holds text: a path whose name is not UTF-8 is kept there in the project file's
// escaped form ("\\udcff"), marked by a leading "\\!", and read back byte for byte.
QString PathForConfig(const QString& path);
QString PathFromConfig(const QString& value);

// The kinds of files the author picks. The dialogs of a kind start in the folder that held the
// last file (or folder) of that kind the author picked or saved ([FileDialogs] of the written
// config.ini) while it exists, else in the kind's standard folder (documents, pictures, music,
// videos), else at home; never in the program folder.
enum class FileKind { Text, Movie, Picture, Audio, Video, Project, Export };
// The config.ini the folders are remembered in (the main window sets it; empty: none kept).
void SetFileDialogSettings(const QString& writtenConfig);
// The folder a dialog of the kind starts in; fallback (when given and there) comes before the
// standard folder.
QString StartFolderFor(FileKind kind, const QString& fallback = {});
// Remembers the folder holding the chosen file or folder.
void RememberFolderOf(FileKind kind, const QString& chosen);

// Every path these dialogs answer is byte-exact (see ExactChosenPath), also a test's answer.
// The folder browser: returns the chosen folder with surrounding blanks removed, or empty.
// It starts at start when given and lets the user make a new folder. The overload with a kind
// starts at StartFolderFor(kind) and remembers the folder holding the chosen one.
using FolderAnswer =
    std::function<QString(const QString& title, QWidget* owner, const QString& start)>;
FolderAnswer SetFolderAnswer(FolderAnswer answer);
QString BrowseForFolder(const QString& title, QWidget* owner, const QString& start = {});
QString BrowseForFolder(const QString& title, QWidget* owner, FileKind kind);

// The file-open and file-save dialogs (Unicode names); filter in the open dialogs' notation
// "Description|*.ext|Description|*.a;*.b". Empty when cancelled. The save dialog adds
// defaultSuffix (without the dot) to a name typed without one before it asks whether an existing
// file may be replaced; a test's answer is handed back as it stands. A test's answer receives, as
// suggestedName, the folder an open dialog starts in and the full suggested path of a save dialog.
enum class FileDialogKind { Open, Save };
using FileAnswer = std::function<QString(FileDialogKind kind, const QString& filter,
                                         const QString& suggestedName)>;
FileAnswer SetFileAnswer(FileAnswer answer);
// Starts at StartFolderFor(kind) and remembers the chosen file's folder.
QString OpenFileDialog(QWidget* owner, const QString& filter, FileKind kind);
// A suggested name with a folder starts there; the overload with a kind puts a bare name in
// StartFolderFor(kind) and remembers the chosen file's folder.
QString SaveFileDialog(QWidget* owner, const QString& filter, const QString& suggestedName,
                       const QString& defaultSuffix = {});
QString SaveFileDialog(QWidget* owner, const QString& filter, const QString& suggestedName, FileKind kind,
                       const QString& defaultSuffix = {});

// What a dialog answered, turned into the byte-exact path of the file meant (ExactPathOf): Qt's
// dialogs show a name that is not UTF-8 with U+FFFD in it. When several files of the folder read
// the same way, the author is told so and the answer is empty.
QString ExactChosenPath(const QString& chosen);

// The colour dialog, starting at a Windows colour value (red in the low byte); the chosen colour,
// or nothing when cancelled.
using ColorAnswer = std::function<std::optional<std::uint32_t>(std::uint32_t initial)>;
ColorAnswer SetColorAnswer(ColorAnswer answer);
std::optional<std::uint32_t> ChooseColorDialog(QWidget* owner, std::uint32_t initial);

// "Text Documents|*.txt" to Qt's "Text Documents (*.txt)" notation.
QString QtFilterOf(const QString& filter);

}  // namespace maker
