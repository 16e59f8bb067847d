/*
 * Works out where the program reads and writes, and loads its settings from up to two
 * configuration files. LoadFoldersAndConfig goes in dependency order: base folders first, then the
 * scratch folders and the two config paths, then the values read through ConfigReader. Draft and
 * output folders go through ConfiguredFolder, which may create a fall-back and store it in the
 * written file, so loading can also write. WriteSystemSettings later stores its values in that
 * same written file, where they win over the program's own on the next load.
 */
#include "program_values.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <optional>

#include "file_utils.h"
#include "lang_text.h"
#include "platform/language.h"
#include "platform/profile.h"
#include "scratch_folders.h"

namespace maker {
namespace {

// toStdString yields UTF-8, which a POSIX path takes over byte for byte.
std::filesystem::path PathOf(const QString& file) { return std::filesystem::path(file.toStdString()); }

// The program folder's "config.ini" under the written one: a key the written file defines wins.
class ConfigReader {
public:
    ConfigReader(const QString& programConfig, const QString& writtenConfig)
        : program_(PathOf(programConfig)) {
        // When both paths are the same, written_ stays empty and the single file serves all reads.
        if (writtenConfig != programConfig) written_.emplace(PathOf(writtenConfig));
    }
    QString String(const char16_t* section, const char16_t* key, const QString& def) const {
        return QString::fromStdU16String(From(section, key).ReadString(section, key, def.toStdU16String()));
    }
    std::int32_t Integer(const char16_t* section, const char16_t* key, std::int32_t def) const {
        return From(section, key).ReadInteger(section, key, def);
    }

private:
    // The choice is made for each key, not for the file as a whole. If the written file holds only
    // DraftSavePath, MediafileSize still comes from the program's file, and the caller's default
    // applies when that lacks it too.
    const platform::ProfileFile& From(const char16_t* section, const char16_t* key) const {
        return written_ && written_->ValueExists(section, key) ? *written_ : program_;
    }
    platform::ProfileFile program_;
    std::optional<platform::ProfileFile> written_;
};

// The configured folder when it names an existing folder, else the fall-back, created and
// written back to the configuration.
QString ConfiguredFolder(const QString& configured, const QString& fallback,
                         const QString& writtenConfig, const char16_t* key) {
    // A usable configured folder is returned with its slash but not written back; only the
    // fall-back below is stored.
    if (!configured.isEmpty() && QFileInfo(configured).isDir()) return WithSlash(configured);
    QDir().mkpath(fallback);
    platform::ProfileFile(PathOf(writtenConfig)).WriteString(u"System", key, fallback.toStdU16String());
    return fallback;
}

}  // namespace

QString WithSlash(const QString& path) {
    return path.isEmpty() || path.endsWith(u'/') ? path : path + u'/';
}

// The file name is appended directly, so appDir must already end with '/'.
std::int32_t ReadLanguageId(const QString& appDir) {
    const platform::ProfileFile file(PathOf(appDir + QStringLiteral("Language.sys")));
    return file.ReadInteger(u"Language", u"LangID", platform::SystemDefaultLanguageId());
}

// Tests by really creating a file, which QTemporaryFile removes again when probe goes out of
// scope. The folder must end with '/': "/opt/app" would put the probe into "/opt" and test the
// wrong folder.
bool IsFolderWritable(const QString& folder) {
    QTemporaryFile probe(folder + QStringLiteral(".qbk-write-probe-XXXXXX"));
    return probe.open();
}

QString UserDataDir() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A variable that is set but empty is treated like one that is not set.
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
    return WithSlash(data) + QStringLiteral("Ombrevix/");
}

void LoadFoldersAndConfig(const QString& appDir, bool appDirWritable, const QString& userDataDir,
                          std::int32_t languageId, TProgramFolders* folders,
                          TProgramSettings* settings) {
    TProgramFolders& f = *folders;
    f.AppDir = WithSlash(appDir);
    f.WritableDir = appDirWritable ? f.AppDir : WithSlash(userDataDir);
    f.CacheDir = f.WritableDir + QStringLiteral("QBKCache/");
    QDir().mkpath(f.CacheDir);
    const QString resources = f.AppDir + QStringLiteral("QBKResource/");
    f.MusicDir = resources + QStringLiteral("Music/");
    f.CoverDir = resources + QStringLiteral("Cover/");
    f.BackgroundDir = resources + QStringLiteral("background/");
    f.SealDir = resources + QStringLiteral("Seal/");
    f.InputBoxDir = resources + QStringLiteral("InputBox/");
    f.DefaultCoverDir = resources + QStringLiteral("DefualtCover/");
    f.LanguageFile = f.AppDir + LanguageFileName(languageId);
    // A second maker started from the same folder keeps away from the first one's folders.
    f.ScratchLocks = std::make_shared<ScratchFolderLocks>();
    // The locks live as long as some copy of the folders structure holds ScratchLocks. Each base
    // name is numbered on its own, so the two folders may carry different numbers.
    f.Tmp1Dir = f.ScratchLocks->Claim(f.CacheDir, QStringLiteral("Tmp1"));
    f.Tmp2Dir = f.ScratchLocks->Claim(f.CacheDir, QStringLiteral("Tmp2"));
    f.ConfigFile = f.AppDir + QStringLiteral("config.ini");
    f.WrittenConfig = f.WritableDir + QStringLiteral("config.ini");

    const ConfigReader config(f.ConfigFile, f.WrittenConfig);
    TProgramSettings& s = *settings;
    // The help address follows the system's language, not the interface language.
    const char16_t* helpKey = u"URL_En";
    switch (UiLanguageOf(platform::SystemDefaultLanguageId())) {
    case UiLanguage::Traditional: helpKey = u"URL_Big"; break;
    case UiLanguage::Simplified: helpKey = u"URL_GB"; break;
    case UiLanguage::English: break;
    }
    s.HelpUrl = config.String(u"help", helpKey, {});
    // With no path configured and a WritableDir of "/data/", this creates "/data/DraftPath/" and
    // stores it, so the next start finds it as the configured folder.
    f.DraftDir = ConfiguredFolder(config.String(u"System", u"DraftSavePath", {}),
                                  f.WritableDir + QStringLiteral("DraftPath/"), f.WrittenConfig,
                                  u"DraftSavePath");
    f.OutputDir = ConfiguredFolder(config.String(u"System", u"QBKOUTPath", {}),
                                   f.WritableDir + QStringLiteral("QBKOUTPath/"), f.WrittenConfig,
                                   u"QBKOUTPath");
    s.AutoStart = config.Integer(u"System", u"AutoStart", 0) != 0;
    // From here on the field's present value is the default, so the initialisers in
    // TProgramSettings apply only if the caller passes a fresh structure; a reused one keeps its
    // old value for a missing key.
    s.MusicFormat = config.Integer(u"BackgroundMusic", u"Format", s.MusicFormat);
    s.AudioFormat = config.String(u"media", u"AudioFormat", s.AudioFormat);
    s.VideoFormat = config.String(u"Media", u"VideoFormat", s.VideoFormat);
    s.MediafileSize = config.Integer(u"Tag", u"MediafileSize", s.MediafileSize);
    s.AudioTimeLimited = config.Integer(u"Record", u"AudioTimeLimited", s.AudioTimeLimited);
    s.SeedCoverWidth = config.Integer(u"System", u"SeedCoverWidth", s.SeedCoverWidth);
    s.SeedCoverHeight = config.Integer(u"System", u"SeedCoverHeight", s.SeedCoverHeight);
    s.MargL = config.Integer(u"PageMargin", u"MargL", s.MargL);
    s.MargR = config.Integer(u"PageMargin", u"MargR", s.MargR);
    s.MargT = config.Integer(u"PageMargin", u"MargT", s.MargT);
    s.MargB = config.Integer(u"PageMargin", u"MargB", s.MargB);
}

// The writes are chained with &&, so the first failure skips the rest, and values before it may
// already be stored. The folders in use are not changed; the paths are stored as given and get
// their closing slash when next loaded.
bool WriteSystemSettings(const TProgramFolders& folders, bool autoStart, const QString& draftDir,
                         const QString& outputDir) {
    platform::ProfileFile config(PathOf(folders.WrittenConfig));
    return config.WriteInteger(u"System", u"AutoStart", autoStart ? 1 : 0) &&
           config.WriteString(u"System", u"DraftSavePath", draftDir.toStdU16String()) &&
           config.WriteString(u"System", u"QBKOUTPath", outputDir.toStdU16String());
}

}  // namespace maker
