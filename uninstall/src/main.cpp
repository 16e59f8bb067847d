// Uninstall -- removes QBK Maker for the current user: asks, ends running makers, deletes the
// program group, the desktop shortcut and the installed files.
#include <QApplication>

#include "platform/message_sink.h"
#include "platform/qt/qt_translations.h"
#include "platform/registry_store.h"
#include "qt_message_presenter.h"
#include "uninstall_dialog.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);           // the program takes no arguments of its own
    platform::qt::InstallQtTranslations();  // standard buttons in the user's language
    platform::SetMessagePresenter(uninstall::QtMessagePresenter());
    uninstall::UninstallDialog dialog{platform::RegistryStore()};
    dialog.exec();
    return 0;
}
