// The book-type menu page without the web engine: the menu movie's native stand-in clicked in
// the three languages, the plain menu of a movie of the author's own, and the one notice that
// the animation cannot play. The shipped movies and their layers come from build/bin.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "dialogs.h"
#include "frm_main.h"
#include "lang_text.h"
#include "maker_app_fixtures.h"
#include "pages/page_select_type.h"
#include "platform/qt/flash_player.h"
#include "platform/qt/menu_layer.h"
#include "workflow.h"

namespace {

using maker::TFrmMain;
using maker::TPageSelectType;
using maker_test::FolderOf;
using maker_test::WriteFile;
using testing_support::ScopedEnv;

const QString kProgramFolder = QStringLiteral(QBK_PROGRAM_FOLDER "/");

struct Language {
    const char* name;
    int id;
    const char* suffix;
    const char* textBookCaption;  // the plain menu's first button, from the language file
};
const Language kLanguages[] = {{"simplified", 2052, "GB", "文本书"},
                               {"traditional", 1028, "Big", "文本書"},
                               {"english", 1033, "En", "Text book"}};

void CopyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + u'/' + name, to + u'/' + name);
}

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class MenuPage : public testing::TestWithParam<Language> {
protected:
    MenuPage() : lang_("LANG", "zh_CN.UTF-8"), all_("LC_ALL", std::nullopt),
                 messages_("LC_MESSAGES", std::nullopt), engine_("QBK_FLASH_ENGINE", "off") {
        app_ = FolderOf(dir_) + "app/";
        QDir().mkpath(app_);
        // Every message box the window raises is counted and answered.
        previous_ = maker::SetModalAnswer([this](QDialog&) {
            ++messageBoxes_;
            return 1;
        });
    }
    ~MenuPage() override { maker::SetModalAnswer(previous_); }

    // The program folder of a language: its language file, its menu movie and (unless told
    // otherwise) the movie's layer.
    void Install(const Language& language, bool withLayer = true) {
        WriteFile(app_ + "Language.sys", "[Language]\nLangID=" + std::to_string(language.id) + "\n");
        const QString res = QStringLiteral("QBK_%1.RES").arg(QLatin1String(language.suffix));
        ASSERT_TRUE(QFile::copy(kProgramFolder + res, app_ + res)) << res.toStdString();
        const QString movie = QStringLiteral("main_r_%1").arg(QLatin1String(language.suffix));
        ASSERT_TRUE(QFile::copy(kProgramFolder + movie + ".swf", app_ + movie + ".swf"));
        if (withLayer) CopyFolder(kProgramFolder + movie + ".layer", app_ + movie + ".layer");
    }

    // The main window shown, its menu painted and the (absent) engine tried.
    TPageSelectType* Start() {
        maker::TStartOptions options;
        options.AppDir = app_;
        options.AppDirWritable = true;
        options.UserDataDir = FolderOf(dir_) + "user/";
        options.RegistryDir = FolderOf(dir_) + "registry";
        options.ProgramPath = app_ + "QBKMaker";
        main_ = std::make_unique<TFrmMain>(options);
        TPageSelectType* page = main_->PageSelectType;
        commands_ = std::make_unique<QSignalSpy>(page, &TPageSelectType::MenuCommand);
        main_->show();
        EXPECT_TRUE(WaitFor([page] { return page->MovieStarted(); })) << "the menu was never painted";
        return page;
    }

    // The commands raised since the last call, as "command|arguments".
    QStringList TakeCommands() {
        QStringList taken;
        for (const QList<QVariant>& raised : *commands_)
            taken << raised.at(0).toString() + u'|' + raised.at(1).toString();
        commands_->clear();
        return taken;
    }

    testing_support::ScratchDir dir_;
    ScopedEnv lang_;
    ScopedEnv all_;
    ScopedEnv messages_;
    ScopedEnv engine_;  // no web engine: the native menu stays
    QString app_;
    maker::ModalAnswer previous_;
    int messageBoxes_ = 0;
    std::unique_ptr<TFrmMain> main_;
    std::unique_ptr<QSignalSpy> commands_;
};

// Each card, clicked where the layer draws it, raises the movie's own command; the pointer over
// a card and a press change its look; a press released off the card raises nothing.
TEST_P(MenuPage, TheMoviesLayerRaisesEachCardsCommand) {
    Install(GetParam());
    TPageSelectType* page = Start();
    platform::MenuLayer* layer = page->Main_MenuLayer;
    ASSERT_TRUE(layer->Loaded());
    EXPECT_TRUE(layer->isVisible());
    EXPECT_FALSE(page->Panel_MenuButtons->isVisible());
    ASSERT_EQ(layer->Cards().size(), 5);
    QStringList arguments;
    for (int i = 0; i < layer->Cards().size(); ++i) {
        const platform::MenuLayer::Card& card = layer->Cards()[i];
        const QPoint centre = layer->StageToWidget(QRectF(card.hit).center()).toPoint();
        const QImage before = layer->Picture();
        QTest::mouseMove(layer, centre);
        EXPECT_EQ(layer->HoveredCard(), i);
        const QImage over = layer->Picture();
        QTest::mousePress(layer, Qt::LeftButton, {}, centre);
        const QImage pressed = layer->Picture();
        EXPECT_NE(before, over) << "card " << i << " shows no pointer-over look";
        EXPECT_NE(over, pressed) << "card " << i << " shows no pressed look";
        QTest::mouseRelease(layer, Qt::LeftButton, {}, centre);
        const QStringList raised = TakeCommands();
        ASSERT_EQ(raised.size(), 1) << "card " << i;
        EXPECT_EQ(raised.first(), card.command + u'|' + card.arguments);
        arguments << card.arguments;
        main_->Workflow->ReturnToTypeMenu();  // the command went on to the workflow
    }
    EXPECT_EQ(arguments, (QStringList{"1", "2", "3", "5", "4"}));

    // Pressed on the first card, let go on the backdrop between two cards.
    const platform::MenuLayer::Card& first = layer->Cards()[0];
    const platform::MenuLayer::Card& second = layer->Cards()[1];
    const QPoint between = layer->StageToWidget(
        QPointF((first.hit.right() + second.hit.left()) / 2.0, first.hit.center().y())).toPoint();
    QTest::mousePress(layer, Qt::LeftButton, {}, layer->StageToWidget(QRectF(first.hit).center()).toPoint());
    QTest::mouseRelease(layer, Qt::LeftButton, {}, between);
    EXPECT_TRUE(TakeCommands().isEmpty());
    EXPECT_EQ(layer->CardAt(between), -1);

    // The click reaches the workflow: the text book starts.
    const QPoint onFirst = layer->StageToWidget(QRectF(first.hit).center()).toPoint();
    QTest::mouseMove(layer, onFirst);
    EXPECT_EQ(layer->HoveredCard(), 0);
    QTest::mouseClick(layer, Qt::LeftButton, {}, onFirst);
    EXPECT_EQ(main_->ProjectKind(), 1);
    // Back at the menu with the pointer elsewhere: no card stays lit from before.
    QCursor::setPos(layer->mapToGlobal(between));
    main_->Workflow->ReturnToTypeMenu();
    ASSERT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->HoveredCard(), -1);
}

// A menu movie of the author's own (the shipped layer beside it was made from another movie)
// gets five plain buttons with the language file's captions, each raising its command.
TEST_P(MenuPage, AMovieOfItsOwnGetsFivePlainButtons) {
    Install(GetParam());
    const QString movie = app_ + QStringLiteral("main_r_%1.swf").arg(QLatin1String(GetParam().suffix));
    QFile::remove(movie);
    maker_test::WriteMovie(movie, 906, 570, 10);
    TPageSelectType* page = Start();
    EXPECT_FALSE(page->Main_MenuLayer->isVisible());
    ASSERT_TRUE(page->Panel_MenuButtons->isVisible());
    ASSERT_EQ(page->MenuButtons.size(), 5);
    EXPECT_EQ(page->MenuButtons.first()->text(), QString::fromUtf8(GetParam().textBookCaption));
    QStringList raised;
    for (QPushButton* button : page->MenuButtons) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(button->text().isEmpty());
        QTest::mouseClick(button, Qt::LeftButton);
        raised << TakeCommands();
        main_->Workflow->ReturnToTypeMenu();
    }
    EXPECT_EQ(raised, (QStringList{"qbk|1", "qbk|2", "qbk|3", "qbk|5", "qbk|4"}));
}

// Without the web engine the native menu stays and works, and the window says once, in the
// interface language, that the animation is not available: no message box, one notice however
// often the engine is found missing and the menu comes back.
TEST_P(MenuPage, WithoutTheEngineTheMenuWorksAndTheWindowSaysSoOnce) {
    Install(GetParam());
    TPageSelectType* page = Start();
    EXPECT_FALSE(page->Main_Flash->EngineActive());
    EXPECT_TRUE(page->NativeMenuShown());
    ASSERT_TRUE(page->Lab_MenuNotice->isVisible());
    const QString notice = page->Lab_MenuNotice->text();
    EXPECT_EQ(notice, maker::LangText(QStringLiteral("MSG_MenuAnimationUnavailable"), QString()));
    EXPECT_FALSE(notice.isEmpty());
    if (GetParam().id == 1033) {
        EXPECT_TRUE(notice.startsWith(QStringLiteral("The menu animation")));
    }

    platform::MenuLayer* layer = page->Main_MenuLayer;
    const QPoint magazine = layer->StageToWidget(QRectF(layer->Cards()[1].hit).center()).toPoint();
    QTest::mouseClick(layer, Qt::LeftButton, {}, magazine);
    EXPECT_EQ(main_->ProjectKind(), 0);
    main_->Workflow->ReturnToTypeMenu();
    emit page->Main_Flash->EngineUnavailable(QStringLiteral("the renderer ended"));
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(page->Lab_MenuNotice->text(), notice);
    EXPECT_EQ(main_->findChildren<QLabel*>(QStringLiteral("Lab_MenuNotice")).size(), 1);
    QTest::mouseClick(layer, Qt::LeftButton, {}, magazine);
    EXPECT_EQ(main_->ProjectKind(), 0);
    EXPECT_EQ(messageBoxes_, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuPage, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace
