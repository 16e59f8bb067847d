// The web-engine module of the Flash player: Ruffle in a QWebEngineView, fed only with Ruffle
// from the program folder and the movie file itself, through a URL scheme of our own. Movies are
// untrusted: the page runs no script of theirs, reaches no network and is stopped when a movie
// overruns its memory or stops answering.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <memory>
#include <optional>

#include "../src/flash_engine.h"
#include "platform/qstring_path.h"
#include "player_page.h"

namespace platform::flash {
namespace {

constexpr char kScheme[] = "qbkflash";
constexpr char kHost[] = "local";
constexpr char kMessagePrefix[] = "\x01qbkflash ";

// The folder this module was loaded from: the program folder, which holds ruffle/.
QString ProgramFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ProgramFolder), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

QUrl SchemeUrl(const QString& path) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(QString::fromLatin1(kHost));
    url.setPath(path);
    return url;
}

QByteArray MimeOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("js")) return "text/javascript";
    if (suffix == QLatin1String("wasm")) return "application/wasm";
    if (suffix == QLatin1String("swf")) return "application/x-shockwave-flash";
    if (suffix == QLatin1String("html")) return "text/html";
    return "application/octet-stream";
}

// Serves the player page and its scripts, Ruffle's files (program folder/ruffle) and each movie
// file given to a view, alone: nothing else of a movie's folder, no subfolder, no "..", no link.
// A request a movie makes for anything else is refused with a line on stderr.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // The address of a movie: the file under a token of its own.
    // The movie is kept by the bytes of its name (a name that is not UTF-8 stays one) and
    // named in the address as the author reads it.
    QUrl MovieUrl(const QString& moviePath) {
        char* resolved = ::realpath(PathBytesFromQString(moviePath).constData(), nullptr);
        if (resolved == nullptr) return {};
        const QString file = QStringFromPathBytes(std::string_view(resolved));
        std::free(resolved);
        QString token = movies_.key(file);
        if (token.isEmpty()) {
            token = QUuid::createUuid().toString(QUuid::Id128);
            movies_.insert(token, file);
        }
        return SchemeUrl(QStringLiteral("/movie/%1/%2").arg(token, AddressName(file)));
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        if (job->requestMethod() != "GET" || url.host() != QLatin1String(kHost)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = url.path();
        if (path == QLatin1String("/player.html")) return Reply(job, "text/html", kPlayerPage);
        if (path == QLatin1String("/guard.js")) return Reply(job, "text/javascript", kGuardScript);
        if (path == QLatin1String("/player.js")) return Reply(job, "text/javascript", kPlayerScript);
        QString file;
        if (path.startsWith(QLatin1String("/ruffle/"))) {
            file = Resolve(ProgramFolder() + QStringLiteral("/ruffle"), path.mid(8));
        } else if (path.startsWith(QLatin1String("/movie/"))) {
            const QString rest = path.mid(7);
            const qsizetype slash = rest.indexOf(QLatin1Char('/'));
            const QString movie = slash > 0 ? movies_.value(rest.left(slash)) : QString();
            if (!movie.isEmpty() && rest.mid(slash + 1) == AddressName(movie) && IsRegularFileAt(movie)) {
                file = movie;
            } else {
                std::fprintf(stderr, "Flash player: refused %s: only the movie itself is served\n",
                             qPrintable(url.toString(QUrl::RemoveQuery)));
            }
        }
        if (file.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        std::unique_ptr<QFile> device = OpenFileForReading(file);  // by the bytes of its name
        if (!device) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        device->setParent(job);
        job->reply(MimeOf(file), device.release());
    }

private:
    static void Reply(QWebEngineUrlRequestJob* job, const QByteArray& type, const char* text) {
        auto* buffer = new QBuffer(job);
        buffer->setData(QByteArray(text));
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
    }

    // A movie's file name in its address: as the author reads it (valid text for a URL).
    static QString AddressName(const QString& movie) {
        return PathDisplayQString(movie.mid(movie.lastIndexOf(QLatin1Char('/')) + 1));
    }

    // The canonical file for relative under root, or empty when it leaves root or is no file.
    static QString Resolve(const QString& root, const QString& relative) {
        if (root.isEmpty() || relative.isEmpty()) return {};
        const QString base = QDir(root).canonicalPath();
        if (base.isEmpty()) return {};
        const QFileInfo info(QDir(base).filePath(relative));
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || !canonical.startsWith(base + QLatin1Char('/'))) return {};
        return QFileInfo(canonical).isFile() ? canonical : QString();
    }

    QHash<QString, QString> movies_;  // token -> canonical movie file
};

// Blocks every request that is not for our own scheme (or data the page made itself).
class Interceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme();
        if (scheme != QLatin1String(kScheme) && scheme != QLatin1String("data") &&
            scheme != QLatin1String("blob")) {
            info.block(true);
        }
    }
};

struct Engine {
    QWebEngineProfile* profile = nullptr;
    SchemeHandler* handler = nullptr;
    QString renderer;  // Ruffle's renderer: the canvas one without a GPU
};

bool HasFlag(const QByteArray& flags, const char* flag) {
    for (const QByteArray& given : flags.split(' '))
        if (given == flag || given.startsWith(QByteArray(flag) + '=')) return true;
    return false;
}

// The one profile of the process, made on first use.
Engine& TheEngine() {
    static Engine engine = [] {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (geteuid() == 0 && !HasFlag(flags, "--no-sandbox")) {
            flags += " --no-sandbox";
            std::fprintf(stderr,
                         "Flash player: running as root, the web engine runs without its "
                         "sandbox\n");
        }
        const QString platform = QGuiApplication::platformName();
        const bool noDisplay = platform == QLatin1String("offscreen") ||
                               platform == QLatin1String("minimal");
        if (noDisplay && !HasFlag(flags, "--disable-gpu")) flags += " --disable-gpu";
        // Ruffle's 14 MB of WebAssembly is compiled function by function as it runs rather
        // than all at once before the first frame (about 15% off a cold start here).
        if (!HasFlag(flags, "--js-flags")) flags += " --js-flags=--wasm-lazy-compilation";
        // WebRTC may use no UDP of its own, whatever a page asks for.
        if (!HasFlag(flags, "--force-webrtc-ip-handling-policy"))
            flags += " --force-webrtc-ip-handling-policy=disable_non_proxied_udp";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());

        // The page's own Content-Security-Policy governs what it loads from the scheme.
        QWebEngineUrlScheme scheme(kScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);

        Engine made;
        made.profile = new QWebEngineProfile(qApp);  // off the record: nothing stored
        made.profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        made.profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        made.handler = new SchemeHandler(made.profile);
        made.profile->installUrlSchemeHandler(kScheme, made.handler);
        made.profile->setUrlRequestInterceptor(new Interceptor(made.profile));
        QWebEngineSettings* settings = made.profile->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        settings->setAttribute(QWebEngineSettings::WebGLEnabled, !noDisplay);
        settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        made.renderer = noDisplay ? QStringLiteral("canvas") : QString();
        return made;
    }();
    return engine;
}

// How much memory (resident, MB) the renderer of a playing movie may take before the movie is
// stopped: QBK_FLASH_MEMORY_LIMIT_MB, else 1024.
qint64 MemoryLimitMb() {
    bool ok = false;
    const qint64 chosen = qEnvironmentVariableIntValue("QBK_FLASH_MEMORY_LIMIT_MB", &ok);
    return ok && chosen > 0 ? chosen : 1024;
}

// Resident memory of a process in MB; -1 when unknown.
qint64 ResidentMb(qint64 pid) {
    if (pid <= 0) return -1;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    return -1;
}

// A page that has not answered for this long while a movie plays is stopped; Ruffle stops a
// single script after 5 s by itself.
constexpr int kStalledMs = 15000;
// A playing page busy for this long when the player asks for another movie or a stop is
// stopped at once.
constexpr int kBusyOnCommandMs = 3000;

class Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, EngineEvents* events, QObject* parent)
        : QWebEnginePage(profile, parent), events_(events) {
        connect(this, &QWebEnginePage::renderProcessTerminated, this,
                [this](RenderProcessTerminationStatus status, int code) { RendererEnded(status, code); });
        watch_.setInterval(1000);
        connect(&watch_, &QTimer::timeout, this, [this] { Watch(); });
    }

    // Loads the player page (again, after a stop).
    void Start() {
        ready_ = false;
        setUrl(SchemeUrl(QStringLiteral("/player.html")));
    }

    // Runs script once the page is ready (only the latest load waits).
    void Run(const QString& script, bool isLoad) {
        // A page stuck in a playing movie's script is replaced rather than waited for.
        if ((isLoad || movieLoaded_) && ready_ && shown_ && pingOutstanding_ &&
            pingSent_.elapsed() > kBusyOnCommandMs)
            Halt(QStringLiteral("the movie kept the player busy"));
        if (isLoad) shown_ = false;
        if (ready_) {
            runJavaScript(script);
        } else if (isLoad) {
            pending_ = script;
        }
    }

    // A movie is loaded (or none): the watch runs while there is one.
    void MovieLoaded(bool loaded) {
        movieLoaded_ = loaded;
        if (loaded) watch_.start();
        else watch_.stop();
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return isMainFrame && url.scheme() == QLatin1String(kScheme) &&
               url.path() == QLatin1String("/player.html");
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        // QBK_FLASH_DEBUG=1 shows what the page and Ruffle log.
        static const bool debug = qEnvironmentVariableIntValue("QBK_FLASH_DEBUG") != 0;
        if (debug) std::fprintf(stderr, "Flash page: %s\n", qPrintable(message));
        if (!message.startsWith(QLatin1String(kMessagePrefix))) return;
        const QJsonArray parts =
            QJsonDocument::fromJson(message.mid(qsizetype(sizeof kMessagePrefix) - 1).toUtf8())
                .array();
        const QString kind = parts.at(0).toString();
        if (kind == QLatin1String("fscommand")) {
            events_->ScriptCommand(parts.at(1).toString(), parts.at(2).toString());
        } else if (kind == QLatin1String("shown")) {
            shown_ = true;
            events_->FrameShown();
        } else if (kind == QLatin1String("page")) {
            ready_ = true;
            everReady_ = true;
            pingOutstanding_ = false;
            if (!pending_.isEmpty()) runJavaScript(pending_);
            pending_.clear();
        } else if (kind == QLatin1String("failed") || kind == QLatin1String("error")) {
            std::fprintf(stderr, "Flash player: %s\n", qPrintable(parts.at(1).toString()));
        }
    }

private:
    // Once a second while a movie is loaded: the renderer's memory, and whether the page answers.
    void Watch() {
        if (!ready_ || halting_) return;
        // Memory counts from the start; answering only once the movie plays (Ruffle's own
        // limit stops a script that holds up the first frame).
        const bool playing = shown_;
        const qint64 limit = MemoryLimitMb();
        const qint64 resident = ResidentMb(renderProcessPid());
        if (resident > limit) {
            Halt(QStringLiteral("the movie took %1 MB of memory, more than the %2 MB a movie may use")
                     .arg(resident)
                     .arg(limit));
            return;
        }
        if (!playing) return;
        if (pingOutstanding_) {
            if (pingSent_.elapsed() > kStalledMs)
                Halt(QStringLiteral("the movie kept the player busy for %1 seconds").arg(kStalledMs / 1000));
            return;
        }
        pingOutstanding_ = true;
        pingSent_.start();
        const int round = ++pingRound_;
        QPointer<Page> alive(this);
        runJavaScript(QStringLiteral("0"), [alive, round](const QVariant&) {
            if (alive && alive->pingRound_ == round) alive->pingOutstanding_ = false;
        });
    }

    // Stops the movie by ending its renderer; the page comes back empty for the next movie.
    void Halt(const QString& why) {
        if (halting_) return;
        const qint64 pid = renderProcessPid();
        std::fprintf(stderr, "Flash player: %s; the movie was stopped\n", qPrintable(why));
        halting_ = true;
        ready_ = false;
        shown_ = false;
        pending_.clear();
        pingOutstanding_ = false;
        ++pingRound_;
        MovieLoaded(false);
        events_->MovieStopped(why);
        if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

    void RendererEnded(RenderProcessTerminationStatus status, int code) {
        const bool halted = halting_;
        halting_ = false;
        ready_ = false;
        shown_ = false;
        pingOutstanding_ = false;
        MovieLoaded(false);
        if (status == NormalTerminationStatus && !halted) return;
        // A renderer that ended after the page had worked (a stop, another page's stop in a
        // shared renderer, a crash) is replaced; one that never got the page going, or keeps
        // ending, gives up for good.
        if (!halted) {
            if (!everReady_ || (sinceCrash_.isValid() && sinceCrash_.elapsed() < 10000)) {
                events_->EngineFailed(QStringLiteral("the web engine's renderer ended (%1)").arg(code));
                return;
            }
            sinceCrash_.start();
            events_->MovieStopped(QStringLiteral("the web engine's renderer ended (%1)").arg(code));
        }
        QPointer<Page> alive(this);
        QTimer::singleShot(0, this, [alive] {
            if (alive) alive->Start();
        });
    }

    EngineEvents* events_;
    bool ready_ = false;
    bool everReady_ = false;
    bool halting_ = false;
    bool movieLoaded_ = false;
    bool shown_ = false;  // the current movie's first frame was drawn
    QString pending_;
    QTimer watch_;
    bool pingOutstanding_ = false;
    int pingRound_ = 0;
    QElapsedTimer pingSent_;
    QElapsedTimer sinceCrash_;
};

class WebView : public EngineView {
public:
    WebView(QWidget* parent, EngineEvents* events) : events_(events) {
        Engine& engine = TheEngine();
        view_ = new QWebEngineView(parent);
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        page_ = new Page(engine.profile, events, view_);
        page_->setBackgroundColor(Qt::transparent);
        view_->setPage(page_);
        renderer_ = engine.renderer;
        handler_ = engine.handler;
        QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this](bool ok) {
            if (!ok) events_->EngineFailed(QStringLiteral("the player page did not load"));
        });
        page_->Start();
    }
    ~WebView() override { delete view_.data(); }

    QWidget* Widget() override { return view_; }

    void Load(const QString& moviePath, bool play, int stopAfterMs) override {
        const QString url = moviePath.isEmpty() ? QString() : handler_->MovieUrl(moviePath).toString();
        page_->Run(QStringLiteral("load(%1, %2, %3, %4)")
                       .arg(Quoted(url), play ? QStringLiteral("true") : QStringLiteral("false"))
                       .arg(stopAfterMs)
                       .arg(Quoted(renderer_)),
                   true);
        page_->MovieLoaded(!url.isEmpty());
    }

    void SetPlaying(bool play) override {
        page_->Run(play ? QStringLiteral("setPlaying(true)") : QStringLiteral("setPlaying(false)"),
                   false);
    }

    // The canvas Ruffle draws on, read back by the page; the view's own picture when the
    // canvas cannot be read (a GPU canvas).
    QImage Grab() override {
        if (!view_) return {};
        auto answer = std::make_shared<std::optional<QString>>();
        page_->runJavaScript(QStringLiteral("snapshot()"),
                             [answer](const QVariant& result) { *answer = result.toString(); });
        QElapsedTimer timer;
        timer.start();
        QPointer<QWebEngineView> alive(view_);
        while (alive && !answer->has_value() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!alive) return {};
        const QString data = answer->value_or(QString());
        const QLatin1String prefix("data:image/png;base64,");
        if (data.startsWith(prefix)) {
            QImage image = QImage::fromData(QByteArray::fromBase64(data.mid(prefix.size()).toLatin1()), "PNG");
            if (!image.isNull()) return image;
        }
        return view_->grab().toImage();
    }

private:
    static QString Quoted(const QString& text) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1);
    }

    EngineEvents* events_;
    QPointer<QWebEngineView> view_;
    Page* page_ = nullptr;
    SchemeHandler* handler_ = nullptr;
    QString renderer_;
};

}  // namespace
}  // namespace platform::flash

extern "C" __attribute__((visibility("default"))) platform::flash::EngineView*
qbk_flash_create_view(QWidget* parent, platform::flash::EngineEvents* events, QString* error) {
    if (!qApp) {
        if (error) *error = QStringLiteral("no application object");
        return nullptr;
    }
    const QString ruffle = platform::flash::ProgramFolder() + QStringLiteral("/ruffle/ruffle.js");
    if (!QFileInfo::exists(ruffle)) {
        if (error) *error = QStringLiteral("Ruffle is missing (%1)").arg(ruffle);
        return nullptr;
    }
    return new platform::flash::WebView(parent, events);
}
