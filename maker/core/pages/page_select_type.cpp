#include "page_select_type.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "lang_text.h"
#include "platform/qt/flash_player.h"
#include "platform/qt/menu_layer.h"
#include "widgets.h"
#include "media/file_names.h"

namespace maker {
namespace {

// The plain menu's buttons, in the movie's order: argument, component, language key, default.
struct PlainButton {
    const char* argument;
    const char* name;
    const char* key;
    const char* caption;
};
constexpr PlainButton kPlainButtons[] = {
    {"1", "Btn_MenuText", "Main_Btn_MenuText", "文本书"},
    {"2", "Btn_MenuMagazine", "Main_Btn_MenuMagazine", "杂志"},
    {"3", "Btn_MenuFlash", "Main_Btn_MenuFlash", "Flash 书"},
    {"5", "Btn_MenuPicture", "Main_Btn_MenuPicture", "画册"},
    {"4", "Btn_MenuHelp", "Main_Btn_MenuHelp", "帮助"},
};

}  // namespace

TPageSelectType::TPageSelectType(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "Main_SelectType", parent) {
    Panel_MainFlash = Named(new QWidget(this), "Panel_MainFlash");
    Panel_MainFlash->setGeometry(67, 33, 906, 570);
    Main_Flash = Named(new platform::FlashPlayer(Panel_MainFlash), "Main_Flash");
    // The native menu stands in while the movie starts; the player's own loading hint is not wanted.
    Main_Flash->SetLoadingHintShown(false);
    // The movie plays just below the panel's edge, out of sight, until it takes over: its web
    // view draws over any widget stacked above it, so the native menu cannot simply cover it.
    Main_Flash->setGeometry(Panel_MainFlash->rect().translated(0, Panel_MainFlash->height()));
    Main_Flash->hide();
    Main_MenuLayer = Named(new platform::MenuLayer(Panel_MainFlash), "Main_MenuLayer");
    Main_MenuLayer->setGeometry(Panel_MainFlash->rect());
    Main_MenuLayer->hide();

    Panel_MenuButtons = Named(new QWidget(Panel_MainFlash), "Panel_MenuButtons");
    Panel_MenuButtons->setGeometry(Panel_MainFlash->rect());
    Panel_MenuButtons->setAttribute(Qt::WA_StyledBackground);
    Panel_MenuButtons->setStyleSheet(QStringLiteral(
        "QWidget#Panel_MenuButtons { background: #142b4b; }"
        "QPushButton { background: #fafbfd; color: #222b38; border: none; border-radius: 14px; "
        "font-size: 17px; }"
        "QPushButton:hover { background: white; border: 3px solid #2e86de; }"
        "QPushButton:pressed { background: #eaeef4; }"));
    constexpr int kWidth = 146, kHeight = 196, kGap = 24;
    const int left = (Panel_MainFlash->width() - 5 * kWidth - 4 * kGap) / 2;
    for (int i = 0; i < 5; ++i) {
        const PlainButton& plain = kPlainButtons[i];
        auto* button = Named(new QPushButton(QString::fromUtf8(plain.caption), Panel_MenuButtons), plain.name);
        button->setGeometry(left + i * (kWidth + kGap), 214, kWidth, kHeight);
        button->setCursor(Qt::PointingHandCursor);
        const QString argument = QLatin1String(plain.argument);
        connect(button, &QPushButton::clicked, this,
                [this, argument] { emit MenuCommand(QStringLiteral("qbk"), argument); });
        MenuButtons.append(button);
    }
    Panel_MenuButtons->hide();

    Lab_MenuNotice = Named(new QLabel(this), "Lab_MenuNotice");
    Lab_MenuNotice->setGeometry(67, 608, 906, 24);
    Lab_MenuNotice->setAlignment(Qt::AlignCenter);
    Lab_MenuNotice->hide();

    connect(Main_MenuLayer, &platform::MenuLayer::FSCommand, this, &TPageSelectType::MenuCommand);
    connect(Main_Flash, &platform::FlashPlayer::FSCommand, this, &TPageSelectType::MovieCommand);
    connect(Main_Flash, &platform::FlashPlayer::FrameShown, this, [this] {
        // A movie without a layer takes over as its first frame is on screen.
        if (!usesLayer_) HandOverWhenIdle();
    });
    connect(Main_Flash, &platform::FlashPlayer::EngineUnavailable, this, &TPageSelectType::EngineUnavailable);
}

QString TPageSelectType::MenuMovieName(std::int32_t languageId) {
    return QStringLiteral("main_r_%1.swf").arg(LanguageSuffix(languageId));
}

void TPageSelectType::LoadMenuMovie(const QString& appDir, std::int32_t languageId) {
    const QString movie = appDir + MenuMovieName(languageId);
    if (!IsFileAt(movie)) return;
    Main_Flash->SetMovie(movie);
    usesLayer_ = Main_MenuLayer->Load(movie);
    if (!usesLayer_) {
        for (int i = 0; i < MenuButtons.size(); ++i)
            MenuButtons[i]->setText(LangText(QLatin1String(kPlainButtons[i].key),
                                             QString::fromUtf8(kPlainButtons[i].caption)));
    }
    QWidget* native = NativeMenu();
    native->show();
    native->raise();
    // The web engine starts once the native menu is on screen: its start takes the
    // user-interface thread for a while, and the window must not wait for it.
    native->installEventFilter(this);
}

QWidget* TPageSelectType::NativeMenu() const {
    return usesLayer_ ? static_cast<QWidget*>(Main_MenuLayer) : Panel_MenuButtons;
}

bool TPageSelectType::NativeMenuShown() const {
    return !Main_Flash->Movie().isEmpty() && NativeMenu()->isVisibleTo(this);
}

bool TPageSelectType::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == NativeMenu() && !painted_) {
        painted_ = true;
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, &TPageSelectType::StartMovie);
        emit MenuClickable();
    }
    return TMakerPage::eventFilter(watched, event);
}

void TPageSelectType::StartMovie() {
    if (movieStarted_ || Main_Flash->Movie().isEmpty()) return;
    movieStarted_ = true;
    Main_Flash->show();  // starts the web engine; the native menu stays over it
    NativeMenu()->raise();
}

void TPageSelectType::MovieCommand(const QString& command, const QString& arguments) {
    if (usesLayer_ && command == Main_MenuLayer->SettledCommand() &&
        arguments == Main_MenuLayer->SettledArguments()) {
        HandOverWhenIdle();  // the movie's last frame is the layer's own picture
        return;
    }
    emit MenuCommand(command, arguments);
}

// Hides the native menu, unless the pointer is on one of its cards or buttons: a card the
// author is pointing at or holding keeps its look until the pointer leaves it.
void TPageSelectType::HandOverWhenIdle() {
    if (handedOver_ || !Main_Flash->EngineActive()) return;
    QWidget* native = NativeMenu();
    const bool busy = usesLayer_ ? (Main_MenuLayer->HoveredCard() >= 0 || Main_MenuLayer->PressedCard() >= 0)
                                 : native->isVisible() && native->underMouse() &&
                                       native->childAt(native->mapFromGlobal(QCursor::pos())) != nullptr;
    if (busy) {
        QTimer::singleShot(150, this, &TPageSelectType::HandOverWhenIdle);
        return;
    }
    handedOver_ = true;
    Main_Flash->move(0, 0);
    native->hide();
}

void TPageSelectType::EngineUnavailable() {
    // The movie cannot play (or stopped playing): the native menu stays, and the window says so
    // once.
    handedOver_ = false;
    Main_Flash->move(0, Panel_MainFlash->height());
    if (!Main_Flash->Movie().isEmpty()) {
        NativeMenu()->show();
        NativeMenu()->raise();
    }
    if (noticeShown_) return;
    noticeShown_ = true;
    Lab_MenuNotice->setText(LangText(QStringLiteral("MSG_MenuAnimationUnavailable"),
                                     QStringLiteral("菜单动画无法播放；菜单照常可用。")));
    Lab_MenuNotice->show();
}

}  // namespace maker
