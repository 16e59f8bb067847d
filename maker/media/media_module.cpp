#include "media/media_module.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace maker {
namespace {

QString& ModuleFolder() {
    static QString folder;
    return folder;
}

QString& LoadError() {
    static QString error;
    return error;
}

// Loaded once; the module stays loaded (its players may outlive any one page).
const MediaModuleEntry* Module() {
    static const MediaModuleEntry* entry = [] {
        QStringList folders;
        if (!ModuleFolder().isEmpty()) folders << ModuleFolder();
        // applicationDirPath() needs the application object, so without one only the folder set by
        // hand is searched.
        if (QCoreApplication::instance() != nullptr) folders << QCoreApplication::applicationDirPath();
        return LoadMediaModule(folders, &LoadError());
    }();
    return entry;
}

// Stands in for the player without the module: every file fails, saying why.
class MissingPlayer : public SoundPlayer {
public:
    // The handler runs inside this call, so it has to be set beforehand to hear of the failure. An
    // empty address clears the failed state.
    void SetSource(const QUrl& source) override {
        source_ = source;
        failed_ = !source.isEmpty();
        if (failed_ && handler_) handler_();
    }
    QUrl Source() const override { return source_; }
    void Play() override {}
    void Stop() override {}
    State PlaybackState() const override { return State::Stopped; }
    bool Failed() const override { return failed_; }
    QString ErrorString() const override { return failed_ ? MediaModuleError() : QString(); }
    void OnError(std::function<void()> handler) override { handler_ = std::move(handler); }
    bool OutputAvailable() const override { return true; }  // the missing module says why

private:
    QUrl source_;
    bool failed_ = false;
    std::function<void()> handler_;
};

}  // namespace

// A folder without the file is passed over silently; one whose file does not load leaves its
// reason, and a later reason replaces an earlier one. *error is written only when null is
// returned.
const MediaModuleEntry* LoadMediaModule(const QStringList& folders, QString* error) {
    QString reasons;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).absoluteFilePath(QString::fromLatin1(kMediaModuleName));
        if (!QFileInfo(path).isFile()) continue;
        // RTLD_NOW resolves the functions at once, so a missing dependency shows up here as an
        // error and not in the middle of playing.
        void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            reasons = QString::fromLocal8Bit(::dlerror());
            continue;
        }
        using Entry = const MediaModuleEntry* (*)();
        const auto get = reinterpret_cast<Entry>(::dlsym(handle, "QBKMakerMediaModule"));
        const MediaModuleEntry* found = get != nullptr ? get() : nullptr;
        // The version is compared before the function pointers are used, since another version may
        // lay out the entry differently.
        if (found != nullptr && found->version == kMediaModuleVersion) return found;
        reasons = QStringLiteral("%1 is not the maker's media module of this version").arg(path);
    }
    *error = reasons.isEmpty()
                 ? QStringLiteral("%1 is missing beside the program: sounds cannot be played or recorded")
                       .arg(QString::fromLatin1(kMediaModuleName))
                 : QStringLiteral("%1 cannot be loaded (%2): sounds cannot be played or recorded")
                       .arg(QString::fromLatin1(kMediaModuleName), reasons);
    return nullptr;
}

std::unique_ptr<SoundPlayer> MakeSoundPlayer() {
    if (const MediaModuleEntry* module = Module()) return std::unique_ptr<SoundPlayer>(module->makePlayer());
    return std::make_unique<MissingPlayer>();
}

std::unique_ptr<SampleSource> MakeSoundInput() {
    if (const MediaModuleEntry* module = Module()) return std::unique_ptr<SampleSource>(module->makeInput());
    return std::make_unique<FedSampleSource>(false);
}

void SetMediaModuleFolder(const QString& folder) { ModuleFolder() = folder; }

QString MediaModuleError() { return LoadError(); }

}  // namespace maker
