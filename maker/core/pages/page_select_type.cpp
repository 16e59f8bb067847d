#include "page_select_type.h"

#include <QFileInfo>

#include "lang_text.h"
#include "platform/qt/flash_player.h"
#include "widgets.h"

namespace maker {

TPageSelectType::TPageSelectType(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "Main_SelectType", parent) {
    Panel_MainFlash = Named(new QWidget(this), "Panel_MainFlash");
    Panel_MainFlash->setGeometry(67, 33, 906, 570);
    Main_Flash = Named(new platform::FlashPlayer(Panel_MainFlash), "Main_Flash");
    Main_Flash->setGeometry(Panel_MainFlash->rect());
    Main_Flash->hide();
    connect(Main_Flash, &platform::FlashPlayer::FSCommand, this, &TPageSelectType::MenuCommand);
}

QString TPageSelectType::MenuMovieName(std::int32_t languageId) {
    return QStringLiteral("main_r_%1.swf").arg(LanguageSuffix(languageId));
}

void TPageSelectType::LoadMenuMovie(const QString& appDir, std::int32_t languageId) {
    const QString movie = appDir + MenuMovieName(languageId);
    if (!QFileInfo(movie).isFile()) return;
    Main_Flash->SetMovie(movie);
    Main_Flash->show();
}

}  // namespace maker
