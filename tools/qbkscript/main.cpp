// qbkscript -- drives the page editor control from a script: creates the control by its ProgID
// in an offscreen window, as the maker hosts it, and runs one property or method per line.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QWidget>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/file_io.h"
#include "platform/qstring_path.h"
#include "platform/qt/flash_player.h"
#include "platform/qt/control_host.h"
#include "platform/qt/qbk_maker_ctl_lib.h"
#include "platform/qt/window_message.h"
#include "script_runner.h"

namespace {

using namespace platform::automation;
namespace lib = platform::qbkmakerctl;

constexpr int kScriptFailed = 1;
constexpr int kBadUsage = 2;
constexpr int kNoControl = 3;

constexpr const char* kUsage = R"usage(usage: qbkscript [--keep-going] [-D NAME=VALUE]... [SCRIPT | -]

Creates the page editor control (QBKMAKERCTL.QBKMakerCtlCtrl.1) in an offscreen window and runs
SCRIPT (standard input without one, or with -) against it, one call per line:

  Name arg arg ...     call a method              AddImage "${AppDir}samples/a.bmp" 10 20 200 150 0
  Name = value         set a property             Author = "Ann \"A.\" Lee"
  Name                 read a property, or call a method without arguments
  # comment            blank lines and text after # are ignored

Besides the control's members below, one command of qbkscript's own:

  TypeText x y "text"  types text into the text box whose text area holds the point x y of
                       the current page, as an author does (typing mode, a press on the box,
                       the keys, then leaving typing mode keeps the text); \n in a string
                       breaks the line: TypeText 520 440 "Harbour\nPictures"

Values are integers (decimal, or hex 0x... for colour values 0x00BBGGRR) and strings in double
quotes with the escapes \" \\ \$ and \n (a line break). In strings ${NAME} stands for a
variable: AppDir (the folder of qbkscript and the control module), ScriptDir (the script's
folder), OutDir (the current folder) and TempDir, each ending in '/', and any -D NAME=VALUE
(which may also replace those).

Each result is printed ("Name -> result" for methods, "Name = value" for reads). An unknown name,
a wrong argument count or type, or a syntax error stops the script with "SCRIPT:LINE: message".
A method that answers one of its failure answers stops it too, with "SCRIPT:LINE: Name answered
N (meaning)"; with --keep-going such a failure is reported and the script goes on (exit 1).
When the control's class is not registered yet, the module beside qbkscript registers itself.
Exit codes: 0 every line ran, 1 a line failed, 2 bad usage or unreadable script, 3 no control.

)usage";

// The control's container window. The control posts it WM_TEXTBOX_FONT and WM_TAG_LINK with
// blocks it hands over; a script has no use for them, so they are only released. Other
// messages (the output progress, WM_USER + 32) carry numbers, never a block.
class ScriptHost : public QWidget {
protected:
    bool event(QEvent* event) override {
        if (event->type() != platform::WindowMessageEvent::EventType())
            return QWidget::event(event);
        const auto* message = static_cast<platform::WindowMessageEvent*>(event);
        if (message->Message() == platform::kWmUser + 30 ||
            message->Message() == platform::kWmUser + 31)
            std::free(reinterpret_cast<void*>(message->WParam()));
        return true;
    }
};

QtMessageHandler qtHandler = nullptr;

// Qt's own start-up remarks about the session (a missing runtime folder, the platform plugin)
// mean nothing to a script's user; the control's messages and real errors still show.
void QuietStartUp(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool remark = type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg;
    if (remark && (message.startsWith(QLatin1String("QStandardPaths:")) ||
                   QLatin1String(context.category ? context.category : "").startsWith(QLatin1String("qt."))))
        return;
    if (qtHandler != nullptr) qtHandler(type, context, message);
}

int Usage(const QString& message) {
    std::fprintf(stderr, "qbkscript: %s\n(qbkscript --help shows the usage)\n",
                 qPrintable(message));
    return kBadUsage;
}

QString Folder(const QString& path) { return QDir(path).absolutePath() + u'/'; }

// A folder given by its bytes, as the script sees it: names that are not UTF-8 kept whole.
QString Folder(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    QString text = platform::QStringFromPath(error ? path : absolute);
    if (!text.endsWith(u'/')) text += u'/';
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    qbkscript::Variables variables;
    QString script;
    bool haveScript = false;
    bool keepGoing = false;
    for (int i = 1; i < argc; ++i) {
        // Arguments keep their bytes: a script path or a -D value may name a file whose name is
        // not UTF-8.
        const QString arg = platform::QStringFromPathBytes(std::string_view(argv[i]));
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            std::fputs(qPrintable(qbkscript::InterfaceTable(lib::DispatchInterface())), stdout);
            return 0;
        }
        if (arg == QLatin1String("--keep-going")) {
            keepGoing = true;
            continue;
        }
        if (arg.startsWith(QLatin1String("-D"))) {
            const QString definition = arg.size() > 2 ? arg.mid(2)
                                       : i + 1 < argc ? platform::QStringFromPathBytes(std::string_view(argv[++i]))
                                                      : QString();
            const qsizetype equals = definition.indexOf(u'=');
            if (equals <= 0) return Usage(QStringLiteral("-D wants NAME=VALUE"));
            variables.insert(definition.left(equals), definition.mid(equals + 1));
            continue;
        }
        if (haveScript) return Usage(QStringLiteral("one script at a time"));
        if (arg.startsWith(u'-') && arg != QLatin1String("-"))
            return Usage(QStringLiteral("unknown option %1").arg(arg));
        script = arg;
        haveScript = true;
    }

    // The control lives in an offscreen window: no display is needed, and none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(QuietStartUp);
    platform::FlashPlayer::PrepareApplication();  // a Flash object may start the web engine
    QApplication app(argc, argv);

    const bool fromStdin = !haveScript || script == QLatin1String("-");
    QFile input;
    std::unique_ptr<QFile> named;
    if (fromStdin) {
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            std::fprintf(stderr, "qbkscript: cannot read the standard input: %s\n",
                         qPrintable(input.errorString()));
            return kBadUsage;
        }
    } else if (!(named = platform::OpenFileForReading(script))) {
        std::fprintf(stderr, "qbkscript: cannot read %s: %s\n",
                     qPrintable(platform::PathDisplayQString(script)), std::strerror(errno));
        return kBadUsage;
    }
    // The script is read as UTF-8 with its other bytes kept (surrogate escapes): a quoted
    // path whose name is not UTF-8 reaches the control byte for byte.
    QString scriptText = platform::QStringFromPathBytes((fromStdin ? input : *named).readAll());
    scriptText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const auto define = [&](const char* name, const QString& value) {
        if (!variables.contains(QLatin1String(name))) variables.insert(QLatin1String(name), value);
    };
    std::error_code noFolder;
    const std::filesystem::path current = std::filesystem::current_path(noFolder);
    define("AppDir", Folder(QCoreApplication::applicationDirPath()));
    define("ScriptDir", fromStdin ? Folder(current)
                                  : Folder(platform::PathFromQString(script).parent_path().empty()
                                               ? current
                                               : platform::PathFromQString(script).parent_path()));
    define("OutDir", Folder(current));
    define("TempDir", platform::QStringFromPathBytes(std::string_view(platform::TempFolder())));

    platform::RegistryStore store;
    QString error;
    // The module beside qbkscript registers itself unless it is already the registered one.
    if (!RegisterOwnModule(store, lib::kClsid,
                                 Folder(QCoreApplication::applicationDirPath()) +
                                     QStringLiteral("libQBKMakerCtl.so"),
                                 &error)) {
        std::fprintf(stderr, "qbkscript: %s\n", qPrintable(error));
        return kNoControl;
    }
    ScriptHost host;
    host.setObjectName(QStringLiteral("QBKScriptHost"));
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(880, 630);
    HResult created = kSOk;
    ComPtr<Dispatch> control =
        CreateControl(store, QString::fromLatin1(lib::kProgId), &host, &created);
    if (!control) {
        std::fprintf(stderr, "qbkscript: cannot create %s: %s\n", lib::kProgId,
                     qPrintable(ResultText(created)));
        return kNoControl;
    }
    host.show();

    QTextStream in(&scriptText, QIODevice::ReadOnly);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString source = fromStdin ? QStringLiteral("<stdin>") : platform::PathDisplayQString(script);
    QWidget* controlWidget = host.findChild<QWidget*>(QStringLiteral("QBKMakerCtl"));
    const int result = qbkscript::RunScript(in, source, variables, *control.Get(), out, err,
                                            keepGoing, controlWidget);
    control.Reset();
    return result == 0 ? 0 : kScriptFailed;
}
