#include "platform/qt/flash_player.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <thread>

#include "flash_engine.h"

namespace platform {
namespace {

// The module file to load: QBK_FLASH_ENGINE, else beside the binary holding this code (a
// program or the control module), else beside the program. Empty when playback is off.
QString EngineModulePath() {
    const QString chosen = qEnvironmentVariable("QBK_FLASH_ENGINE");
    if (chosen == QLatin1String("off")) return {};
    if (!chosen.isEmpty()) return chosen;
    const QString name = QStringLiteral("/libQBKFlashEngine.so");
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&EngineModulePath), &info) != 0 && info.dli_fname) {
        const QString beside = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + name;
        if (QFileInfo::exists(beside)) return beside;
    }
    return QCoreApplication::applicationDirPath() + name;
}

// Loads the web-engine module (once per module file); null, and why, when it cannot be loaded.
QbkFlashCreateView EngineFactory(QString* why) {
    struct Loaded {
        QbkFlashCreateView create = nullptr;
        QString failure;
    };
    static QHash<QString, Loaded> loaded;
    const QString path = EngineModulePath();
    auto found = loaded.find(path);
    if (found == loaded.end()) {
        Loaded made;
        if (path.isEmpty()) {
            made.failure = QStringLiteral("Flash playback is turned off (QBK_FLASH_ENGINE=off)");
        } else if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
            // The web engine would crash on a display: the program did not call
            // PrepareApplication before making its application object.
            made.failure = QStringLiteral("the program did not prepare the application for the web engine");
        } else {
            QLibrary library(path);
            made.create = reinterpret_cast<QbkFlashCreateView>(library.resolve(kQbkFlashCreateViewSymbol));
            if (!made.create)
                made.failure = QStringLiteral("cannot load the web engine: %1").arg(library.errorString());
        }
        found = loaded.insert(path, made);
    }
    if (why) *why = found->failure;
    return found->create;
}

// Says why the poster stands in, once per process.
void SayOnce(const QString& why) {
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr, "Flash player: %s; showing a poster instead of the movie\n", qPrintable(why));
}

bool engineBroken = false;  // a renderer failure sends every player back to its poster
bool keepSpare = false;     // Preload was asked for: a page taken from the spare slot is replaced

// Stands over the player while its movie starts: a turning arc on the player's dark ground, so
// the area is never blank and never looks finished.
class LoadingHint : public QWidget {
public:
    explicit LoadingHint(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("FlashLoading"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        timer_.setInterval(80);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 30) % 360;
            update();
        });
        hide();
    }
    void Start() {
        setGeometry(parentWidget()->rect());
        raise();
        show();
        timer_.start();
    }
    void Finish() {
        timer_.stop();
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor(0x20, 0x24, 0x2B));
        const int side = std::clamp(std::min(width(), height()) / 8, 8, 48);
        const QRectF ring(width() / 2.0 - side / 2.0, height() / 2.0 - side / 2.0, side, side);
        painter.setPen(QPen(QColor(0x5A, 0x63, 0x70), std::max(2, side / 8)));
        painter.drawEllipse(ring);
        painter.setPen(QPen(QColor(0xE6, 0xE9, 0xEE), std::max(2, side / 8), Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ring, -angle_ * 16, 90 * 16);
    }

private:
    QTimer timer_;
    int angle_ = 0;
};
QString brokenWhy;

// A view waiting in the spare slot or lent for a picture is a window of its own: it must not
// keep the program running once its last real window has closed.
void NeverKeepsTheProgram(QWidget* view) { view->setAttribute(Qt::WA_QuitOnClose, false); }

}  // namespace

class FlashPlayer::Events : public flash::EngineEvents {
public:
    explicit Events(FlashPlayer* player) : player_(player) {}
    // The player the view works for; null while the view waits in the spare slot.
    void SetPlayer(FlashPlayer* player) { player_ = player; }
    void ScriptCommand(const QString& command, const QString& arguments) override {
        if (player_) emit player_->FSCommand(command, arguments);
    }
    void FrameShown() override {
        if (!player_) return;
        player_->frameShown_ = true;
        player_->ShowLoading(false);
        // The next player (the next step, a snapshot) finds a warm page too: once this movie
        // is on screen, another spare page starts in place of the one taken.
        if (keepSpare && !HasSparePage()) QTimer::singleShot(1000, qApp, [] { Preload(); });
        player_->update();
        emit player_->FrameShown();
    }
    void EngineFailed(const QString& why) override {
        if (player_) {
            player_->EngineFailed(why);
        } else {
            engineBroken = true;
            brokenWhy = why;
            SayOnce(why);
        }
    }
    void MovieStopped(const QString& why) override {
        if (player_) player_->MovieStopped(why);
    }

private:
    FlashPlayer* player_;
};

// A web view with its player page (and, once a movie played, Ruffle) loaded, waiting for the
// next player: starting Ruffle's page and compiling its code takes seconds, swapping a movie
// in a loaded page does not. Dropped before the application object goes.
struct FlashPlayer::Spare {
    std::unique_ptr<Events> events;
    std::unique_ptr<flash::EngineView> engine;
};

FlashPlayer::Spare& FlashPlayer::TheSpare() {
    static Spare spare;
    return spare;
}

void FlashPlayer::KeepSpare(std::unique_ptr<Events> events, std::unique_ptr<flash::EngineView> engine) {
    // Registered once the web engine runs, so it comes before the engine's own clean-up (the
    // last registered runs first): the page goes before its profile.
    static const bool dropAtExit = [] {
        qAddPostRoutine([] {
            Spare& slot = TheSpare();
            slot.engine.reset();
            slot.events.reset();
        });
        return true;
    }();
    Q_UNUSED(dropAtExit);
    Spare& spare = TheSpare();
    spare.events = std::move(events);
    spare.engine = std::move(engine);
}

FlashPlayer::FlashPlayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ShockwaveFlash"));
}

FlashPlayer::~FlashPlayer() { ParkEngine(); }

void FlashPlayer::Preload() {
    if (!qApp || engineBroken) return;
    keepSpare = true;
    if (TheSpare().engine) return;
    QString why;
    const QbkFlashCreateView create = EngineFactory(&why);
    if (!create) return;  // the first player says why
    auto events = std::make_unique<Events>(nullptr);
    std::unique_ptr<flash::EngineView> engine(create(nullptr, events.get(), &why));
    if (!engine) return;
    QWidget* view = engine->Widget();
    view->setAttribute(Qt::WA_DontShowOnScreen);
    NeverKeepsTheProgram(view);
    view->resize(640, 480);
    view->show();
    KeepSpare(std::move(events), std::move(engine));
}

bool FlashPlayer::HasSparePage() { return TheSpare().engine != nullptr; }

void FlashPlayer::ParkEngine() {
    if (!engine_ || engineBroken || !qApp || QCoreApplication::closingDown()) return;
    if (TheSpare().engine) return;
    engine_->Load(QString(), false, -1);  // the movie stops and goes
    QWidget* view = engine_->Widget();
    view->hide();
    view->removeEventFilter(this);
    view->setParent(nullptr);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    NeverKeepsTheProgram(view);
    view->show();
    events_->SetPlayer(nullptr);
    KeepSpare(std::move(events_), std::move(engine_));
}

void FlashPlayer::PrepareApplication() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace platform

// Qt's own (exported by Qt GUI, declared only in its private headers): the context every
// OpenGL context of the process shares with, which the application object makes itself when
// Qt::AA_ShareOpenGLContexts is set before it exists.
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace platform {

struct FlashPlayer::SharedGraphicsStart::Work {
    QOpenGLContext* placeholder = nullptr;  // stands for the shared context until Finish
    std::thread thread;
    QOpenGLContext* context = nullptr;
};

FlashPlayer::SharedGraphicsStart::SharedGraphicsStart() : work_(std::make_unique<Work>()) {
    // The application object makes the shared context itself (at once, on this thread) unless
    // one is there already: a context never made stands in for it until Finish.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qt_gl_global_share_context() != nullptr) return;
    work_->placeholder = new QOpenGLContext;
    qt_gl_set_global_share_context(work_->placeholder);
}

FlashPlayer::SharedGraphicsStart::~SharedGraphicsStart() { Finish(); }

void FlashPlayer::SharedGraphicsStart::Start() {
    if (!work_ || work_->placeholder == nullptr || work_->thread.joinable()) return;
    QThread* const guiThread = QThread::currentThread();
    Work* const work = work_.get();
    work->thread = std::thread([work, guiThread] {
        // Made as the application object makes it. A context that fails is kept too: the web
        // engine sees that it is not valid and draws without the graphics driver.
        auto* context = new QOpenGLContext;
        context->setFormat(QSurfaceFormat::defaultFormat());
        context->create();
        context->moveToThread(guiThread);
        work->context = context;
    });
}

void FlashPlayer::SharedGraphicsStart::Finish() {
    if (!work_) return;
    if (work_->placeholder != nullptr && !work_->thread.joinable() && qApp) Start();  // never started
    if (work_->thread.joinable()) work_->thread.join();
    if (work_->placeholder != nullptr && qt_gl_global_share_context() == work_->placeholder) {
        qt_gl_set_global_share_context(work_->context);
        if (work_->context != nullptr && qApp) work_->context->setParent(qApp);
        delete work_->placeholder;
    }
    work_.reset();
}

bool FlashPlayer::EngineActive() const { return engine_ != nullptr; }

// Movies may declare any stage and frame count: they play at the player's size, and a header
// beyond reason is named once on stderr.
constexpr int kSaneStageSide = 8192;

void FlashPlayer::SetMovie(const QString& path) {
    movie_ = path;
    header_ = path.isEmpty() ? std::nullopt : ReadSwfHeader(path);
    if (header_ && (header_->stageWidth <= 0 || header_->stageHeight <= 0 ||
                    header_->stageWidth > kSaneStageSide || header_->stageHeight > kSaneStageSide ||
                    header_->frameRate <= 0)) {
        std::fprintf(stderr,
                     "Flash player: %s declares a %d × %d stage at %.2f frames a second; it is "
                     "shown at the player's size\n",
                     qPrintable(QFileInfo(path).fileName()), header_->stageWidth,
                     header_->stageHeight, header_->frameRate);
    }
    currentFrame_ = 0;
    stopAfterMs_ = -1;
    LoadIntoEngine();
    update();
}

void FlashPlayer::GotoFrame(int frame) {
    const int last = std::max(TotalFrames() - 1, 0);
    currentFrame_ = std::clamp(frame, 0, last);
    playing_ = false;
    const double rate = header_ && header_->frameRate >= 1 ? header_->frameRate : 12.0;
    // A frame jump runs the movie for at most ten minutes, whatever its header declares.
    stopAfterMs_ = static_cast<int>(std::min(currentFrame_ * 1000.0 / rate, 600000.0));
    LoadIntoEngine();
    update();
}

void FlashPlayer::Play() {
    playing_ = true;
    stopAfterMs_ = -1;
    if (engine_) engine_->SetPlaying(true);
}

void FlashPlayer::Stop() {
    playing_ = false;
    if (engine_) engine_->SetPlaying(false);
}

bool FlashPlayer::StartEngine() {
    if (engine_) return true;
    if (engineBroken) {
        emit EngineUnavailable(brokenWhy);
        return false;
    }
    QWidget* view = nullptr;
    if (Spare& spare = TheSpare(); spare.engine) {
        // The page waiting in the spare slot comes back into this player.
        events_ = std::move(spare.events);
        engine_ = std::move(spare.engine);
        events_->SetPlayer(this);
        view = engine_->Widget();
        view->hide();
        view->setAttribute(Qt::WA_DontShowOnScreen, false);
        view->setParent(this);
    } else {
        QString why;
        const QbkFlashCreateView create = EngineFactory(&why);
        if (create) {
            events_ = std::make_unique<Events>(this);
            engine_.reset(create(this, events_.get(), &why));
        }
        if (!engine_) {
            SayOnce(why);
            emit EngineUnavailable(why);
            return false;
        }
        view = engine_->Widget();
    }
    view->setGeometry(rect());
    WatchMouse(view);
    view->show();
    LoadIntoEngine();
    return true;
}

void FlashPlayer::LoadIntoEngine() {
    frameShown_ = false;
    if (!engine_) return;
    ShowLoading(header_.has_value());
    if (!stopped_.isEmpty()) {
        // A movie stopped for overstepping a limit gives its place back to the next one.
        stopped_.clear();
        engine_->Widget()->show();
        update();
    }
    const bool readable = header_.has_value();
    engine_->Load(readable ? movie_ : QString(), playing_, playing_ ? -1 : std::max(stopAfterMs_, 0));
}

void FlashPlayer::EngineFailed(const QString& why) {
    ShowLoading(false);
    engineBroken = true;
    brokenWhy = why;
    SayOnce(why);
    if (engine_) {
        engine_->Widget()->hide();
        // The view may be inside its own signal: let it go after the event.
        flash::EngineView* old = engine_.release();
        QMetaObject::invokeMethod(this, [old] { delete old; }, Qt::QueuedConnection);
    }
    update();
    emit EngineUnavailable(why);
}

void FlashPlayer::WatchMouse(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType()) WatchMouse(child);
}

bool FlashPlayer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) WatchMouse(child);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        // The player's own handlers (the editor moves and sizes its windows) see the pointer
        // too; the movie gets the event afterwards.
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        QMouseEvent copy(mouse->type(), widget->mapTo(this, mouse->position().toPoint()),
                         mouse->globalPosition(), mouse->button(), mouse->buttons(),
                         mouse->modifiers());
        if (mouse->type() == QEvent::MouseButtonPress) mousePressEvent(&copy);
        else if (mouse->type() == QEvent::MouseButtonRelease) mouseReleaseEvent(&copy);
        else mouseMoveEvent(&copy);
        break;
    }
    case QEvent::ContextMenu:
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FlashPlayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    StartEngine();
}

void FlashPlayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (engine_) engine_->Widget()->setGeometry(rect());
    if (loading_) loading_->setGeometry(rect());
}

QImage FlashPlayer::Snapshot(QSize requested) const {
    auto* self = const_cast<FlashPlayer*>(this);
    // Never a picture beyond kMaxSnapshotSide a side, whatever is asked for.
    QSize size = requested;
    if (size.width() > kMaxSnapshotSide || size.height() > kMaxSnapshotSide)
        size = size.scaled(QSize(kMaxSnapshotSide, kMaxSnapshotSide), Qt::KeepAspectRatio)
                   .expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (!movie_.isEmpty() && header_ && size.isValid() && self->StartEngine()) {
        QWidget* view = engine_->Widget();
        const QSize oldSize = self->size();
        // A player that is not on screen lends its view to an unmapped window for the picture.
        const bool lent = !isVisible();
        if (lent) {
            view->setParent(nullptr);
            view->setAttribute(Qt::WA_DontShowOnScreen);
            NeverKeepsTheProgram(view);
            view->resize(size);
            view->show();
        } else {
            self->resize(size);
        }
        QElapsedTimer timer;
        timer.start();
        QPointer<FlashPlayer> alive(self);
        while (alive && engine_ && !frameShown_ && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (alive && engine_ && frameShown_) {
            // The compositor hands the drawn frame to the view a little later.
            const QDeadlineTimer settle(300);
            while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const QImage grabbed = engine_->Grab();
            if (!grabbed.isNull()) image = grabbed.scaled(size).convertToFormat(image.format());
        }
        if (alive && engine_ && lent) {
            view->hide();
            view->setAttribute(Qt::WA_DontShowOnScreen, false);
            view->setParent(self);
            view->setGeometry(self->rect());
            view->setVisible(isVisible());
        } else if (alive && !lent) {
            self->resize(oldSize);
        }
        if (alive && engine_ && frameShown_) return image;
    }
    QPainter painter(&image);
    DrawPoster(painter, QRect(QPoint(0, 0), size));
    return image;
}

void FlashPlayer::DrawPoster(QPainter& painter, const QRect& rect) const {
    painter.save();
    painter.fillRect(rect, QColor(0x20, 0x24, 0x2B));
    if (!movie_.isEmpty()) {
        painter.setPen(QColor(0x5A, 0x63, 0x70));
        painter.drawRect(rect.adjusted(2, 2, -3, -3));
        QStringList lines{QFileInfo(movie_).fileName()};
        if (header_) {
            lines << QStringLiteral("%1 × %2").arg(header_->stageWidth).arg(header_->stageHeight)
                  << QStringLiteral("%1 frames").arg(header_->frameCount)
                  << QStringLiteral("frame %1").arg(currentFrame_ + 1);
        } else {
            lines << QStringLiteral("not a readable movie");
        }
        if (!stopped_.isEmpty()) lines << QStringLiteral("stopped: %1").arg(stopped_);
        painter.setPen(QColor(0xE6, 0xE9, 0xEE));
        painter.drawText(rect.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         lines.join(QLatin1Char('\n')));
    }
    painter.restore();
}

void FlashPlayer::RaiseScriptCommand(const QString& command, const QString& arguments) {
    emit FSCommand(command, arguments);
}

void FlashPlayer::paintEvent(QPaintEvent*) {
    if (engine_ && stopped_.isEmpty()) return;  // the web view covers the player
    QPainter painter(this);
    DrawPoster(painter, rect());
}

void FlashPlayer::SetLoadingHintShown(bool shown) {
    loadingHintShown_ = shown;
    if (!shown) ShowLoading(false);
}

void FlashPlayer::ShowLoading(bool loading) {
    loading = loading && loadingHintShown_;
    if (loading && !loading_) loading_ = new LoadingHint(this);
    if (!loading_) return;
    if (loading) static_cast<LoadingHint*>(loading_.data())->Start();
    else static_cast<LoadingHint*>(loading_.data())->Finish();
}

void FlashPlayer::MovieStopped(const QString& why) {
    ShowLoading(false);
    stopped_ = why;
    frameShown_ = false;
    if (engine_) engine_->Widget()->hide();
    update();
    emit Stopped(why);
}

}  // namespace platform
