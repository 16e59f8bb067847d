// The contract between the Flash player widget and the web-engine module that plays movies.
// The module (libQBKFlashEngine.so, beside the programs) is loaded on first use, so programs
// that never show a movie never load the web engine.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace platform::flash {

// What the module reports back to its player; always called on the user-interface thread.
class EngineEvents {
public:
    virtual ~EngineEvents() = default;
    // The movie called fscommand(command, arguments).
    virtual void ScriptCommand(const QString& command, const QString& arguments) = 0;
    // The movie's first frame is on screen.
    virtual void FrameShown() = 0;
    // The engine gave up (page or renderer failure); the player falls back to its poster.
    virtual void EngineFailed(const QString& why) = 0;
    // The movie was stopped because it overstepped a limit (memory, a page that stopped
    // answering) or its renderer ended; the view is ready for the next movie.
    virtual void MovieStopped(const QString& why) = 0;
};

// One web view that plays one movie at a time.
class EngineView {
public:
    virtual ~EngineView() = default;
    // The view widget, a child of the player given at creation.
    virtual QWidget* Widget() = 0;
    // Loads a movie (empty: none). play: run it at once, else stop on the first frame.
    // stopAfterMs >= 0: stop playing after that many milliseconds (frame jumps).
    virtual void Load(const QString& moviePath, bool play, int stopAfterMs) = 0;
    virtual void SetPlaying(bool play) = 0;
    // The view's current picture at its size; null when nothing is rendered yet.
    virtual QImage Grab() = 0;
};

}  // namespace platform::flash

// Exported by the module: makes a view under parent. Null with *error set when the engine
// cannot start.
using QbkFlashCreateView = platform::flash::EngineView* (*)(QWidget* parent,
                                                            platform::flash::EngineEvents* events,
                                                            QString* error);
inline constexpr const char* kQbkFlashCreateViewSymbol = "qbk_flash_create_view";
