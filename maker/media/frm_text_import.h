// TFrm_TextImport: the look at a text file before it is laid out. It names the encoding the text
// was found to be in, shows the first lines read in it, and lets the author read the file in
// another encoding; OK takes the text as read, Cancel lays out nothing.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <cstddef>
#include <cstdint>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace maker {

// The encodings a text file can be read in, in the order the dialog lists them.
enum class TTextEncoding { Utf8, Utf16LE, Utf16BE, Gb18030, Big5, Western };
constexpr int kTextEncodingCount = 6;

// "UTF-8", "UTF-16LE", "UTF-16BE", "GB18030", "Big5", "windows-1252".
QString TextEncodingName(TTextEncoding encoding);

// The encoding bytes are most likely in: a byte-order mark decides; unmarked text with a zero
// in every other byte is UTF-16 of that order; otherwise UTF-8 when it reads as UTF-8, else the
// Chinese or Western code page the text reads as (languageId breaks a tie between the two
// Chinese readings, as the system language does).
TTextEncoding DetectTextEncoding(const QByteArray& bytes, std::uint16_t languageId);

struct TDecodedText {
    QString Text;
    std::size_t BadSequences = 0;  // byte sequences the encoding cannot read (each became U+FFFD)
};
// The bytes read in encoding; a byte-order mark of that encoding is skipped.
TDecodedText DecodeTextAs(const QByteArray& bytes, TTextEncoding encoding);

// The first lines of text, at most maxLines of them and about maxChars characters.
QString FirstLines(const QString& text, int maxLines, int maxChars);

class TFrm_TextImport : public QDialog {
    Q_OBJECT

public:
    static constexpr int kPreviewLines = 24;
    static constexpr int kPreviewChars = 3000;

    TFrm_TextImport(const QString& fileName, QByteArray bytes, TTextEncoding detected,
                    QWidget* parent = nullptr);

    // The encoding chosen now, and the whole text read in it.
    TTextEncoding Encoding() const;
    const TDecodedText& Decoded() const { return decoded_; }

    QLabel* Lab_TextImportFile;
    QLabel* Lab_TextImportDetected;
    QLabel* Lab_TextImportEncoding;
    QComboBox* Cmb_TextImportEncoding;
    QLabel* Lab_TextImportPreview;
    QPlainTextEdit* Memo_TextImportPreview;
    QLabel* Lab_TextImportBad;
    QPushButton* Btn_OK;
    QPushButton* BTN_Cancel;

private:
    // Reads the file in the chosen encoding and shows its first lines.
    void Cmb_TextImportEncodingChange();

    QByteArray bytes_;
    TDecodedText decoded_;
};

}  // namespace maker
