// The maker's free-standing file routines: identifiers, picture tests, file lists, zip archives,
// deleting folders, the font list, sizes, JPEG thumbnails and the temporary folder.
// None keeps state between calls and none shows a message: results say what went wrong.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace maker {

// A new GUID in registry form: upper-case hexadecimal in braces, {8-4-4-4-12}.
QString NewGuidText();

// True when the extension of the path's file name, lower-cased, is ".bmp", ".jpg", ".gif" or
// ".jpeg". The file itself is not opened.
bool IsPictureFile(const QString& path);

// Clears list, then adds folder + name for every file directly in folder whose name matches the
// wildcard pattern ("*" and "?", letter case ignored; "*.*" takes every name), hidden files
// included, folders left out, in name order. −1 when the folder does not exist, 0 when nothing
// matches, 1 otherwise.
int ListFiles(QStringList& list, const QString& folder, const QString& pattern);

// Writes a deflate zip archive of the listed files (no recursion; names stored relative to the
// folder the files share, so a flat list stores bare file names; file dates kept). Creates the
// archive's folder first. An archive already at that path is replaced, never extended, and only
// once the new one is complete, so any failure leaves the old one. The archive itself is never
// packed into itself. 0 empty list; 2 no listed file exists; 3 nothing could be compressed or the
// archive could not be written; 1 success.
int ZipFiles(const QStringList& files, const QString& archive);

// Deletes the folder part of path (everything before the last '/'; a path ending in '/' names the
// folder itself) with everything in it. Links inside are removed, never followed.
// False when nothing was deleted (missing folder, empty path, the root folder) or on failure.
bool DeleteFolderOf(const QString& path);

// Deletes a file, a link (not what it points to) or a folder with everything in it, never
// following a link out of the tree. False when the path does not exist, is empty or the root
// folder, or the delete failed.
bool ShellDelete(const QString& path);

// Appends the family names of all installed fonts (needs a QGuiApplication).
void InstalledFontNames(QStringList& list);

// Size of the file in bytes; 0 when it does not exist; −1 when it exists but cannot be opened as
// a file (a folder, no permission).
qint64 FileSizeOf(const QString& path);

// Draws the whole source picture stretched into a width × height JPEG (quality 30) at target.
// 2 source missing; 3 width or height below 1 (the source is not read); 1 written; 7 any
// failure (unreadable picture, target not writable). A failed write leaves an old target.
int MakeJpegThumbnail(const QString& source, const QString& target, int width, int height);

// The system's temporary folder, ending in '/'.
QString TempFolder();

}  // namespace maker
