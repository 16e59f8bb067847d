// The Shockwave Flash player control: plays a movie with Ruffle inside a web view.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "platform/qt/swf_header.h"

namespace platform {

namespace flash {
class EngineView;
}

// Stands where the Flash player control stood. The movie plays in a web view (Ruffle, from
// the program folder's "ruffle" folder) that the widget starts the first time it is shown or
// painted into a bitmap; a player never shown nor painted starts nothing. The web engine lives
// in its own module (libQBKFlashEngine.so beside the programs), loaded on first use, with one
// web profile per process. The view is fed only from the program folder and the movie's own
// folder; the movie cannot reach the network nor open web pages. The movie's script commands
// (fscommand) reach FSCommand in order, on the user-interface thread.
//
// When the web engine cannot start (module or package missing, renderer failure) the player
// paints a poster naming the file, its stage size, frame count and frame instead, and says why
// once on stderr. The environment variable QBK_FLASH_ENGINE names another module file to load,
// or "off" to keep to the poster.
class FlashPlayer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Movie READ Movie WRITE SetMovie)

public:
    explicit FlashPlayer(QWidget* parent = nullptr);
    ~FlashPlayer() override;

    // Call before the application object exists in programs that show movies: lets the web
    // engine share the graphics contexts of the window system (no effect on the poster).
    static void PrepareApplication();
    // Starts the web engine and a player page in the background, so the first movie shown
    // later needs only to be loaded (call once the application object exists). The process
    // keeps one page: a player that goes away leaves its page, Ruffle loaded, to the next one.
    static void Preload();

    QString Movie() const { return movie_; }
    // Loads a movie: reads its header, goes to frame 0 and (when Playing) plays it.
    void SetMovie(const QString& path);

    // The movie's header, or nothing when there is no movie or it cannot be read.
    const std::optional<SwfHeader>& Header() const { return header_; }
    // Frames of the movie; 0 when it cannot be read.
    int TotalFrames() const { return header_ ? header_->frameCount : 0; }
    // The frame the player was last sent to (GotoFrame; 0 after SetMovie).
    int CurrentFrame() const { return currentFrame_; }
    // Goes to a frame (0-based), kept inside the movie, and stops there. The web view runs the
    // movie from its start for that many frames' time at the movie's frame rate.
    void GotoFrame(int frame);

    // Playing: the movie runs when loaded or shown (the default). Stop holds the current frame.
    void Play();
    void Stop();
    bool Playing() const { return playing_; }

    // True while movies play in the web view; false while the poster stands in.
    bool EngineActive() const;

    // The picture of the movie's current frame at the given size (the control is sized to it):
    // starts the web view when needed and waits, a bounded time, for the movie to be drawn.
    // The poster when the engine is unavailable or the movie does not draw.
    QImage Snapshot(QSize size) const;
    // Paints the poster into rect.
    void DrawPoster(QPainter& painter, const QRect& rect) const;

    // Raises the movie's script command, as the movie does when it calls fscommand.
    void RaiseScriptCommand(const QString& command, const QString& arguments);

signals:
    void FSCommand(const QString& command, const QString& arguments);
    // The movie's first frame (after SetMovie or GotoFrame) is on screen.
    void FrameShown();
    // The web engine could not start or gave up: the poster stands in from now on.
    void EngineUnavailable(const QString& why);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Events;
    // Starts the web view once; false when the engine is unavailable.
    bool StartEngine();
    // Sends the movie and the play state to the web view.
    void LoadIntoEngine();
    void EngineFailed(const QString& why);
    void WatchMouse(QObject* object);
    // Leaves the web view to the process's spare slot (when free) as the player goes away.
    void ParkEngine();
    struct Spare;
    static Spare& TheSpare();
    static void KeepSpare(std::unique_ptr<Events> events, std::unique_ptr<flash::EngineView> engine);

    QString movie_;
    std::optional<SwfHeader> header_;
    int currentFrame_ = 0;
    bool playing_ = true;
    int stopAfterMs_ = -1;     // frame jumps: stop after this long
    bool frameShown_ = false;  // the web view drew the current movie
    std::unique_ptr<Events> events_;
    std::unique_ptr<flash::EngineView> engine_;
};

}  // namespace platform
