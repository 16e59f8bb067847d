// The web-engine module of the Flash player: Ruffle in a QWebEngineView, fed only from the
// program folder and the movie's own folder through a URL scheme of our own.
#include <dlfcn.h>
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
#include <memory>
#include <optional>

#include "../src/flash_engine.h"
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

// Serves the player page, Ruffle's files (program folder/ruffle) and the files of the movies'
// own folders. Anything outside those folders is refused, links and ".." included.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // The address of a movie, its folder opened to the view under a token of its own.
    QUrl MovieUrl(const QString& moviePath) {
        const QFileInfo movie(moviePath);
        const QString folder = movie.absoluteDir().canonicalPath();
        QString token = folders_.key(folder);
        if (token.isEmpty()) {
            token = QUuid::createUuid().toString(QUuid::Id128);
            folders_.insert(token, folder);
        }
        return SchemeUrl(QStringLiteral("/movie/%1/%2").arg(token, movie.fileName()));
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        if (job->requestMethod() != "GET" || url.host() != QLatin1String(kHost)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = url.path();
        if (path == QLatin1String("/player.html")) {
            auto* buffer = new QBuffer(job);
            buffer->setData(QByteArray(kPlayerPage));
            buffer->open(QIODevice::ReadOnly);
            job->reply("text/html", buffer);
            return;
        }
        QString root;
        QString relative;
        if (path.startsWith(QLatin1String("/ruffle/"))) {
            root = ProgramFolder() + QStringLiteral("/ruffle");
            relative = path.mid(8);
        } else if (path.startsWith(QLatin1String("/movie/"))) {
            const QString rest = path.mid(7);
            const qsizetype slash = rest.indexOf(QLatin1Char('/'));
            if (slash > 0) {
                root = folders_.value(rest.left(slash));
                relative = rest.mid(slash + 1);
            }
        }
        const QString file = Resolve(root, relative);
        if (file.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* device = new QFile(file, job);
        if (!device->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        job->reply(MimeOf(file), device);
    }

private:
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

    QHash<QString, QString> folders_;  // token -> canonical folder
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
    return flags.split(' ').contains(QByteArray(flag));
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
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());

        QWebEngineUrlScheme scheme(kScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                        QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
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
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        settings->setAttribute(QWebEngineSettings::WebGLEnabled, !noDisplay);
        made.renderer = noDisplay ? QStringLiteral("canvas") : QString();
        return made;
    }();
    return engine;
}

class Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, EngineEvents* events, QObject* parent)
        : QWebEnginePage(profile, parent), events_(events) {
        connect(this, &QWebEnginePage::renderProcessTerminated, this,
                [this](RenderProcessTerminationStatus status, int code) {
                    if (status != NormalTerminationStatus)
                        events_->EngineFailed(
                            QStringLiteral("the web engine's renderer ended (%1)").arg(code));
                });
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
            events_->FrameShown();
        } else if (kind == QLatin1String("page")) {
            ready_ = true;
            if (!pending_.isEmpty()) runJavaScript(pending_);
            pending_.clear();
        } else if (kind == QLatin1String("failed") || kind == QLatin1String("error")) {
            std::fprintf(stderr, "Flash player: %s\n", qPrintable(parts.at(1).toString()));
        }
    }

public:
    // Runs script once the page is ready (only the latest load waits).
    void Run(const QString& script, bool isLoad) {
        if (ready_) {
            runJavaScript(script);
        } else if (isLoad) {
            pending_ = script;
        }
    }

private:
    EngineEvents* events_;
    bool ready_ = false;
    QString pending_;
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
        page_->setUrl(SchemeUrl(QStringLiteral("/player.html")));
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
