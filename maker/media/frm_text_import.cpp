/*
 * Guesses the encoding of a text file from its bytes, decodes the bytes in a chosen encoding and
 * shows the start of the result in a dialog. The caller detects first and hands the guess to the
 * constructor, which selects it in the combo box and decodes once. Each later choice decodes the
 * unchanged bytes_ again into decoded_, so Encoding() and Decoded() stay in step. The enum value
 * serves both as table row and as combo box index, so these orders have to match.
 */
#include "frm_text_import.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <string_view>
#include <utility>

#include "lang_text.h"
#include "platform/text_encoding.h"
#include "media/file_names.h"

namespace maker {
namespace {

constexpr int kClientWidth = 480;
constexpr int kClientHeight = 380;

struct EncodingRow {
    const char* name;
    const char* charset;
    const char* mark;  // its byte-order mark
};

// The enum value is the row index, so each row has to stand at its encoding's place in
// TTextEncoding. The name is what the author sees and what the decoder's report is compared with;
// the charset is what the decoder is asked for, so Big5 is read as CP950.
const EncodingRow& RowOf(TTextEncoding encoding) {
    static const EncodingRow rows[kTextEncodingCount] = {
        {"UTF-8", "UTF-8", "\xEF\xBB\xBF"},
        {"UTF-16LE", "UTF-16LE", "\xFF\xFE"},
        {"UTF-16BE", "UTF-16BE", "\xFE\xFF"},
        {"GB18030", "GB18030", ""},
        {"Big5", "CP950", ""},
        {"windows-1252", "CP1252", ""},
    };
    return rows[static_cast<int>(encoding)];
}

// 1 little-endian, 2 big-endian, 0 neither: unmarked UTF-16 of mostly Latin text has a zero in
// every other byte and none in the bytes between.
int Utf16Order(const QByteArray& bytes) {
    // At most the first 4096 bytes are sampled, and an odd last byte is left out. Fewer than two
    // pairs are too little to judge by.
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 4096) / 2;
    if (pairs < 2) return 0;
    qsizetype zeroFirst = 0, zeroSecond = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        zeroFirst += bytes[2 * i] == '\0';
        zeroSecond += bytes[2 * i + 1] == '\0';
    }
    // Zeros count as most from 40% of the pairs and as few up to 5%: in a full sample of 2048
    // pairs, at least 820 and at most 102.
    const auto most = [pairs](qsizetype zeros) { return zeros * 5 >= pairs * 2; };
    const auto few = [pairs](qsizetype zeros) { return zeros * 20 <= pairs; };
    // A Latin letter in little-endian order has its zero second, as in 41 00 for "A".
    if (most(zeroSecond) && few(zeroFirst)) return 1;
    if (most(zeroFirst) && few(zeroSecond)) return 2;
    return 0;
}

}  // namespace

QString TextEncodingName(TTextEncoding encoding) {
    return QString::fromLatin1(RowOf(encoding).name);
}

TTextEncoding DetectTextEncoding(const QByteArray& bytes, std::uint16_t languageId) {
    for (int i = 0; i < 3; ++i) {
        const auto encoding = static_cast<TTextEncoding>(i);
        if (bytes.startsWith(RowOf(encoding).mark)) return encoding;
    }
    // Asked before the general guess, because ASCII letters with zero bytes between them are valid
    // UTF-8 as well.
    if (const int order = Utf16Order(bytes)) return order == 1 ? TTextEncoding::Utf16LE : TTextEncoding::Utf16BE;
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::string found = platform::DecodeUnmarkedText(view, languageId).encoding;
    // The decoder reports its finding by name, so the names in the table must be spelled as it
    // spells them; a name that matches none of these four ends as Western.
    for (const TTextEncoding encoding : {TTextEncoding::Utf8, TTextEncoding::Gb18030,
                                         TTextEncoding::Big5, TTextEncoding::Western})
        if (found == RowOf(encoding).name) return encoding;
    return TTextEncoding::Western;
}

TDecodedText DecodeTextAs(const QByteArray& bytes, TTextEncoding encoding) {
    const EncodingRow& row = RowOf(encoding);
    std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // A mark is dropped only when it belongs to the chosen encoding: three bytes for UTF-8, two
    // for UTF-16. Left in, it would become a character at the start of the text.
    if (*row.mark != '\0' && bytes.startsWith(row.mark)) view.remove_prefix(std::string_view(row.mark).size());
    const auto decoded = platform::DecodeLenient(view, row.charset, row.name);
    if (!decoded) return {};
    return {QString::fromStdU16String(decoded->text), decoded->badSequences};
}

// Moves end past one line break per round and then cuts at maxChars, even inside a line. For
// "ab\ncd\nef" and two lines, end goes to 3 and then 6, giving "ab\ncd\n"; with maxChars 4 the
// result is "ab\nc".
QString FirstLines(const QString& text, int maxLines, int maxChars) {
    qsizetype end = 0;
    for (int line = 0; line < maxLines && end < text.size(); ++line) {
        const qsizetype next = text.indexOf(u'\n', end);
        end = next < 0 ? text.size() : next + 1;
        if (end >= maxChars) break;
    }
    return text.left(std::min<qsizetype>(end, maxChars));
}

TFrm_TextImport::TFrm_TextImport(const QString& fileName, QByteArray bytes, TTextEncoding detected,
                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      bytes_(std::move(bytes)) {
    setObjectName(QStringLiteral("Frm_TextImport"));
    setWindowTitle(LangText(QStringLiteral("TextImport_Caption"), QStringLiteral("导入文本")));
    setFixedSize(kClientWidth, kClientHeight);
    setStyleSheet(QStringLiteral("QDialog#Frm_TextImport { background: #dff0ff; }"));
    const auto label = [this](const char* name, const QString& text, const QRect& geometry) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(geometry);
        return l;
    };
    Lab_TextImportFile = label("Lab_TextImportFile", {}, QRect(14, 10, kClientWidth - 28, 20));
    // The name is set only after the label exists, because eliding needs the label's own font and
    // width. The full path stays readable in the tool tip.
    Lab_TextImportFile->setText(Lab_TextImportFile->fontMetrics().elidedText(
        DisplayPath(FileNameOf(fileName)), Qt::ElideMiddle, Lab_TextImportFile->width()));
    Lab_TextImportFile->setToolTip(DisplayPath(fileName));
    Lab_TextImportDetected = label(
        "Lab_TextImportDetected",
        LangText(QStringLiteral("TextImport_Lab_Detected"), QStringLiteral("检测到的编码：%S"))
            .replace(QLatin1String("%S"), TextEncodingName(detected)),
        QRect(14, 34, kClientWidth - 28, 20));
    Lab_TextImportEncoding = label(
        "Lab_TextImportEncoding",
        LangText(QStringLiteral("TextImport_Lab_Encoding"), QStringLiteral("按此编码读取：")),
        QRect(14, 62, 160, 24));
    Cmb_TextImportEncoding = new QComboBox(this);
    Cmb_TextImportEncoding->setObjectName(QStringLiteral("Cmb_TextImportEncoding"));
    Cmb_TextImportEncoding->setGeometry(180, 62, 160, 24);
    for (int i = 0; i < kTextEncodingCount; ++i)
        Cmb_TextImportEncoding->addItem(TextEncodingName(static_cast<TTextEncoding>(i)));
    Lab_TextImportPreview = label(
        "Lab_TextImportPreview",
        LangText(QStringLiteral("TextImport_Lab_Preview"), QStringLiteral("开头几行：")),
        QRect(14, 94, kClientWidth - 28, 20));
    Memo_TextImportPreview = new QPlainTextEdit(this);
    Memo_TextImportPreview->setObjectName(QStringLiteral("Memo_TextImportPreview"));
    Memo_TextImportPreview->setReadOnly(true);
    Memo_TextImportPreview->setGeometry(14, 116, kClientWidth - 28, 196);
    Lab_TextImportBad = label("Lab_TextImportBad", {}, QRect(14, 316, kClientWidth - 28, 20));
    Lab_TextImportBad->setStyleSheet(QStringLiteral("color: #b03020;"));

    Btn_OK = new QPushButton(LangText(QStringLiteral("MSG_OK"), QStringLiteral("确定")), this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setGeometry(kClientWidth - 170, kClientHeight - 36, 72, 24);
    Btn_OK->setDefault(true);
    BTN_Cancel = new QPushButton(LangText(QStringLiteral("MSG_Cancel"), QStringLiteral("取消")), this);
    BTN_Cancel->setObjectName(QStringLiteral("BTN_Cancel"));
    BTN_Cancel->setGeometry(kClientWidth - 88, kClientHeight - 36, 72, 24);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BTN_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The signal is connected after the first selection, so the file is decoded once here and not
    // twice. The direct call is needed because index 0 is already current once the box is filled:
    // choosing UTF-8 would signal no change.
    Cmb_TextImportEncoding->setCurrentIndex(static_cast<int>(detected));
    Cmb_TextImportEncodingChange();
    connect(Cmb_TextImportEncoding, &QComboBox::currentIndexChanged, this,
            &TFrm_TextImport::Cmb_TextImportEncodingChange);
}

TTextEncoding TFrm_TextImport::Encoding() const {
    return static_cast<TTextEncoding>(Cmb_TextImportEncoding->currentIndex());
}

void TFrm_TextImport::Cmb_TextImportEncodingChange() {
    // The whole file is decoded and only the preview is shortened. The count of bad sequences
    // therefore covers text beyond the lines shown, and Decoded() can be laid out without reading
    // again.
    decoded_ = DecodeTextAs(bytes_, Encoding());
    Memo_TextImportPreview->setPlainText(FirstLines(decoded_.Text, kPreviewLines, kPreviewChars));
    Lab_TextImportBad->setText(
        LangText(QStringLiteral("TextImport_Lab_Bad"), QStringLiteral("有 %D 处字节无法按此编码读取"))
            .replace(QLatin1String("%D"), QString::number(decoded_.BadSequences)));
    Lab_TextImportBad->setVisible(decoded_.BadSequences > 0);
}

}  // namespace maker
