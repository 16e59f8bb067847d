// The program-wide folders and settings of the maker: where it reads its data, where it writes,
// and the values of "config.ini" with their defaults. No widgets here, so tests drive it alone.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace maker {

class ScratchFolderLocks;

// Every folder value ends with '/'.
struct TProgramFolders {
    QString AppDir;           // folder of the program file
    QString WritableDir;      // AppDir, or the user's data folder when AppDir is not writable
    QString CacheDir;         // WritableDir + "QBKCache/"
    QString Tmp1Dir;          // CacheDir + "Tmp1/" (or "Tmp1-2/"... beside another maker), emptied at start
    QString Tmp2Dir;          // CacheDir + "Tmp2/" (or "Tmp2-2/"...), emptied at start
    std::shared_ptr<ScratchFolderLocks> ScratchLocks;  // holds Tmp1Dir and Tmp2Dir for this maker
    QString MusicDir;         // AppDir + "QBKResource/Music/"
    QString CoverDir;         // AppDir + "QBKResource/Cover/"
    QString BackgroundDir;    // AppDir + "QBKResource/background/"
    QString SealDir;          // AppDir + "QBKResource/Seal/"
    QString InputBoxDir;      // AppDir + "QBKResource/InputBox/"
    QString DefaultCoverDir;  // AppDir + "QBKResource/DefualtCover/"
    QString LanguageFile;     // AppDir + "QBK_GB.RES" / "QBK_Big.RES" / "QBK_En.RES"
    QString ConfigFile;       // AppDir + "config.ini": read first
    QString WrittenConfig;    // WritableDir + "config.ini": written, and read over ConfigFile
    QString DraftDir;         // [System] DraftSavePath, else WritableDir + "DraftPath/"
    QString OutputDir;        // [System] QBKOUTPath, else WritableDir + "QBKOUTPath/"
};

// The settings read from "config.ini" at start-up, with their defaults.
struct TProgramSettings {
    QString HelpUrl;                                  // [help] URL_Big / URL_GB / URL_En
    bool AutoStart = false;                           // [System] AutoStart
    std::int32_t MusicFormat = 1;                     // [BackgroundMusic] Format: 0 all, 1 mp3, 2 wma, 3 mid
    QString AudioFormat = QStringLiteral("(*.mp3)|*.mp3");  // [media] AudioFormat
    QString VideoFormat = QStringLiteral("(*.wmv)|*.wmv");  // [Media] VideoFormat
    std::int32_t MediafileSize = 15;                  // [Tag] MediafileSize, units of 1,024,000 bytes
    std::int32_t AudioTimeLimited = 1;                // [Record] AudioTimeLimited, minutes; <= 0 no limit
    std::int32_t SeedCoverWidth = 120;                // [System] SeedCoverWidth
    std::int32_t SeedCoverHeight = 100;               // [System] SeedCoverHeight
    std::int32_t MargL = 41;                          // [PageMargin] MargL
    std::int32_t MargR = 45;                          // [PageMargin] MargR
    std::int32_t MargT = 45;                          // [PageMargin] MargT
    std::int32_t MargB = 30;                          // [PageMargin] MargB
};

// Folder values end with '/': path + '/' unless it already ends so (an empty path stays empty).
QString WithSlash(const QString& path);

// "LangID" of section "Language" in appDir + "Language.sys"; the system's default language
// when the file or key is missing or not a whole number.
std::int32_t ReadLanguageId(const QString& appDir);

// True when a file can be created in folder (the check a system-wide install fails).
bool IsFolderWritable(const QString& folder);
// $XDG_DATA_HOME/Ombrevix/ ($XDG_DATA_HOME defaulting to ~/.local/share).
QString UserDataDir();

// Sets every folder, creates CacheDir, takes and empties scratch folders of this maker's own, reads the settings, and
// replaces a draft or output folder that is empty or missing by its fall-back folder, which is
// created and written back to WrittenConfig. When AppDir is not writable (appDirWritable false),
// everything written goes under userDataDir instead. languageId chooses LanguageFile.
void LoadFoldersAndConfig(const QString& appDir, bool appDirWritable, const QString& userDataDir,
                          std::int32_t languageId, TProgramFolders* folders,
                          TProgramSettings* settings);

// The output and draft folders and the start-up flag as the settings dialog writes them to
// [System] of WrittenConfig. False when the file cannot be written.
bool WriteSystemSettings(const TProgramFolders& folders, bool autoStart, const QString& draftDir,
                         const QString& outputDir);

}  // namespace maker
