#include "editing_window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <cstdlib>

#include "frm_message_box.h"
#include "media/qbk_image_list.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "workflow.h"

namespace maker_test {

QString ProgramBinDir() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")) + u'/';
}

bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

EditingWindow::EditingWindow()
    : lang_("LANG", "zh_CN.UTF-8"), all_("LC_ALL", std::nullopt), engine_("QBK_FLASH_ENGINE", "off"),
      registry_("QBK_REGISTRY_DIR", (dir_ / "registry").string()) {
    app_ = FolderOf(dir_) + "app/";
    QDir().mkpath(app_);
    QFile::link(ProgramBinDir() + "libOmbrevix.so", app_ + "libOmbrevix.so");
    previousModal_ = maker::SetModalAnswer([this](QDialog& dialog) {
        if (auto* box = qobject_cast<maker::TFrm_MessageBox*>(&dialog))
            messages_ << box->Memo1->toPlainText();
        else if (auto* plain = qobject_cast<QMessageBox*>(&dialog))
            messages_ << plain->text();
        return 1;
    });
    previousFile_ = maker::SetFileAnswer([this](maker::FileDialogKind kind, const QString&, const QString&) {
        return kind == maker::FileDialogKind::Open ? openAnswer_ : saveAnswer_;
    });
    previousColor_ = maker::SetColorAnswer([this](std::uint32_t) {
        ++colorDialogs_;
        return colorAnswer_;
    });
}

EditingWindow::~EditingWindow() {
    main_.reset();
    maker::SetModalAnswer(previousModal_);
    maker::SetFileAnswer(previousFile_);
    maker::SetColorAnswer(previousColor_);
}

void EditingWindow::Start() {
    maker::TStartOptions options;
    options.AppDir = app_;
    options.AppDirWritable = true;
    options.UserDataDir = FolderOf(dir_) + "user/";
    options.RegistryDir = FolderOf(dir_) + "registry";
    options.ModuleDir = ProgramBinDir();
    main_ = std::make_unique<maker::TFrmMain>(options);
    main_->show();
    ASSERT_NE(main_->Editor(), nullptr);
}

platform::TQBKMakerCtl& EditingWindow::Editor() { return *main_->Editor(); }
QWidget* EditingWindow::Control() { return main_->Editor()->Widget(); }

void EditingWindow::Menu(const char* argument) {
    main_->Workflow->Main_FlashFSCommand(QStringLiteral("qbk"), QLatin1String(argument));
}

void EditingWindow::DropAt(maker::TQBKImageList* list, int index, QPoint editorPoint, QPoint grab) {
    QCursor::setPos(Control()->mapToGlobal(editorPoint));
    emit list->OnImgDropEnd(false, list->Item(index), grab.y(), grab.x());
}

QImage EditingWindow::Spread() { return Control()->grab().toImage(); }

void EditingWindow::TypeInto(QPoint editorPoint, const QString& text) {
    Editor().SetMakeMode(3);
    QTest::mouseClick(Control(), Qt::LeftButton, {}, editorPoint);
    // The typing editor of an earlier session may still wait for its deletion: take the shown one.
    QTextEdit* typing = nullptr;
    for (QTextEdit* edit : Control()->findChildren<QTextEdit*>(Qt::FindDirectChildrenOnly))
        if (edit->isVisible()) typing = edit;
    ASSERT_NE(typing, nullptr);
    QTest::keyClicks(typing, text);
    Editor().SetMakeMode(2);
}

}  // namespace maker_test

namespace maker_test {

void WriteGif(const QString& path, QColor color) {
    std::string bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    bytes += static_cast<char>(color.red());
    bytes += static_cast<char>(color.green());
    bytes += static_cast<char>(color.blue());
    bytes += std::string(3, '\0');
    bytes += std::string("\x2C\0\0\0\0\x01\x00\x01\x00\x00", 10);
    // LZW, minimum code size 2: clear, index 0, end of information.
    bytes += std::string("\x02\x02\x44\x01\x00\x3B", 6);
    WriteFile(path, bytes);
}

}  // namespace maker_test
