// Sound playback and the sound input, through Qt Multimedia in the module
// libQBKMakerMedia.so beside the program. The module (and with it Qt Multimedia, its network
// and sound-server libraries) is loaded the first time a page plays or records, not with the
// maker: most sessions never do either.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

#include "media/sample_source.h"

namespace maker {

// One sound file playing, as the pages use it.
class SoundPlayer {
public:
    enum class State { Stopped, Playing, Paused };
    virtual ~SoundPlayer() = default;
    // An empty address closes the file the player had open.
    virtual void SetSource(const QUrl& source) = 0;
    virtual QUrl Source() const = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual State PlaybackState() const = 0;
    // True once the current source failed (it cannot be opened or decoded); the handler of
    // OnError is called for each error, possibly later than the call that caused it.
    virtual bool Failed() const = 0;
    virtual QString ErrorString() const = 0;
    virtual void OnError(std::function<void()> handler) = 0;
    // False when the system has no sound output: files open and "play" without a sound.
    virtual bool OutputAvailable() const = 0;
};

// A player from the module; without the module, one whose every source fails with a message
// naming the missing file.
std::unique_ptr<SoundPlayer> MakeSoundPlayer();
// The system's default sound input from the module; without the module, a source that is never
// available.
std::unique_ptr<SampleSource> MakeSoundInput();

// Where the module is looked for first (the program's folder is the fallback); empty: the
// program's folder only.
void SetMediaModuleFolder(const QString& folder);
// Why the module could not be loaded; empty when it is loaded or was not needed yet.
QString MediaModuleError();

// What the module exports, under the C name "QBKMakerMediaModule".
struct MediaModuleEntry {
    int version;  // kMediaModuleVersion
    SoundPlayer* (*makePlayer)();
    SampleSource* (*makeInput)();
};
inline constexpr int kMediaModuleVersion = 2;
inline constexpr char kMediaModuleName[] = "libQBKMakerMedia.so";

// The module's entry from the first of the folders holding it (loaded once per process); null
// with the reason in *error, in words, when none has it or it cannot be loaded.
const MediaModuleEntry* LoadMediaModule(const QStringList& folders, QString* error);

}  // namespace maker
