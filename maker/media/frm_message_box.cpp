/*
 * Builds the small modal box and offers functions that fill it, run it and return the button
 * chosen. OK, Cancel and closing the window all end in done() with one of two codes. The list
 * functions form a chain: the once-a-run filter passes new names to the left-out message, which
 * adds its heading through ShowFileList and ends in ShowMessageBox. The only state kept between
 * calls is the set of names already shown.
 */
#include "frm_message_box.h"

#include "file_names.h"

#include <QDir>
#include <QSet>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "dialogs.h"
#include "lang_text.h"

namespace maker {
namespace {
constexpr int kClientWidth = 255;
constexpr int kClientHeight = 157;
constexpr int kButtonWidth = 62;
constexpr int kButtonHeight = 22;
constexpr int kButtonTop = 122;
constexpr int kCancelLeft = 170;
}  // namespace

// The object name is copied into the style sheet here, so a later rename would lose the background
// until this is called again.
void ApplyMessageBoxLook(QDialog& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(QStringLiteral("QBK Maker"));
    // Background colour 16773599 (0x00FFF0DF): a pale blue.
    dialog.setStyleSheet(QStringLiteral("QDialog#%1 { background: #dff0ff; }").arg(dialog.objectName()));
}

TFrm_MessageBox::TFrm_MessageBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_MessageBox"));
    ApplyMessageBoxLook(*this);
    setFixedSize(kClientWidth, kClientHeight);
    // Relaxes the minimum that setFixedSize has just set to 255; the maximum width and the height
    // stay fixed.
    setMinimumWidth(150);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setGeometry(22, 18, 210, 86);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("background: transparent;"));

    Btn_OK = new QPushButton(LangText(QStringLiteral("MSG_OK"), QStringLiteral("确定")), this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    BTN_Cancel =
        new QPushButton(LangText(QStringLiteral("MSG_Cancel"), QStringLiteral("取消")), this);
    BTN_Cancel->setObjectName(QStringLiteral("BTN_Cancel"));
    for (QPushButton* button : {Btn_OK, BTN_Cancel})
        button->setFixedSize(kButtonWidth, kButtonHeight);
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { done(kOk); });
    connect(BTN_Cancel, &QPushButton::clicked, this, [this] { done(kCancel); });
    SetButtons(1);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Cancel is placed first because a lone OK copies its position. With both shown, OK lands at 170 −
// 10 − 62 = 98. Any value but 0 shows both.
void TFrm_MessageBox::SetButtons(int buttons) {
    BTN_Cancel->move(kCancelLeft, kButtonTop);
    if (buttons == 0) {
        Btn_OK->move(BTN_Cancel->pos());
        BTN_Cancel->hide();
    } else {
        BTN_Cancel->show();
        Btn_OK->move(kCancelLeft - 10 - kButtonWidth, kButtonTop);
    }
}

void TFrm_MessageBox::SetMessage(const QString& text) { Memo1->setPlainText(text); }

// Escape and the window's close button arrive here. QDialog's own version would end with 0, which
// is neither kOk nor kCancel.
void TFrm_MessageBox::reject() { done(kCancel); }

int ShowMessageBox(const QString& text, bool textIsKey, int buttons) {
    TFrm_MessageBox box;
    box.SetButtons(buttons);
    box.SetMessage(textIsKey ? LangText(text, QString()) : text);
    return RunModal(box);
}

int ShowFileList(const QString& key, const QString& fallback, const QStringList& files, int buttons) {
    QStringList lines{LangText(key, fallback)};
    for (const QString& file : files) lines << DisplayPath(file);
    return ShowMessageBox(lines.join(u'\n'), false, buttons);
}

void ShowLeftOutFilesOnce(const QStringList& files) {
    // Lives until the program ends and compares exact strings, so the same file under another
    // spelling counts as new.
    static QSet<QString> named;
    QStringList fresh;
    for (const QString& file : files)
        if (!named.contains(file)) {
            named.insert(file);
            fresh << file;
        }
    // When every name was shown before, fresh is empty and the callee shows nothing.
    ShowLeftOutFiles(fresh);
}

void ShowLeftOutFiles(const QStringList& files) {
    if (files.isEmpty()) return;
    ShowFileList(QStringLiteral("MSG_PICTURESLEFTOUT"), QStringLiteral("以下文件不是可以读取的图片，没有加入："),
                 files, 0);
}

}  // namespace maker
