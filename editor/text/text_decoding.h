// Reading the text files of a text book: the encoding is told by the first bytes.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

namespace editor {

// The text of a file's bytes: FF FE UTF-16 little-endian (a final odd byte dropped); FE FF
// UTF-16 big-endian up to the first zero unit; EF BB BF UTF-8 by the book's own rule (below);
// anything else, from the first byte, as UTF-8 when it is valid UTF-8, else in GB18030, Big5 or
// windows-1252 as the text reads (the system language decides between two equally good
// Chinese readings); a byte that encoding cannot read becomes U+FFFD.
QString DecodeText(std::string_view bytes);

// The UTF-8 rule of text books: ends at the first zero byte; the lead byte gives the length
// (1 to 6) and its payload bits, every following byte its low 6 bits unchecked; each value is
// cut to one UTF-16 unit. A lead byte 80–BF, FE or FF makes the whole text empty.
QString DecodeBookUtf8(std::string_view bytes);

// The text of a file; nothing when it cannot be opened for reading.
std::optional<QString> ReadTextFile(const QString& path);

// The texts of the files joined in order with nothing between them; unreadable files are
// skipped.
QString JoinTextFiles(const QStringList& paths);

}  // namespace editor
