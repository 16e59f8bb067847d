// The Shockwave Flash player control: plays a movie with Ruffle inside a web view.
#pragma once

#include <QImage>
#include <QPointer>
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
// web profile per process. The view is fed only with Ruffle from the program folder and the
// movie file itself; the movie runs no script in the page, reaches no network and opens no
// web page. A movie that takes too much memory or keeps its page busy is stopped (Stopped);
// the program's windows never wait for it. The movie's script commands (fscommand) reach
// FSCommand in order, on the user-interface thread.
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
    // The same, for a program that builds its window before it shows a movie: made before the
    // application object exists (instead of PrepareApplication); Start, once the application
    // object exists, sets up that sharing on a worker thread while the program builds its
    // window; Finish, before the first window is shown, waits for it. Loading the window
    // system's graphics driver for it takes a good part of a start, which then no longer holds
    // up the window.
    class SharedGraphicsStart {
    public:
        SharedGraphicsStart();
        ~SharedGraphicsStart();  // finishes when not finished yet
        SharedGraphicsStart(const SharedGraphicsStart&) = delete;
        SharedGraphicsStart& operator=(const SharedGraphicsStart&) = delete;
        void Start();
        void Finish();

    private:
        struct Work;
        std::unique_ptr<Work> work_;
    };
    // Starts the web engine and a player page in the background, so the first movie shown
    // later needs only to be loaded (call once the application object exists). The process
    // keeps one spare page: a player that goes away leaves its page, Ruffle loaded, to the next
    // one, and once a player takes the spare another starts a few seconds later, so every
    // later player (the next step, a snapshot) starts warm. While a movie starts, a hint
    // ("FlashLoading") stands over the player.
    static void Preload();
    // True while a spare page waits for the next player.
    static bool HasSparePage();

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

    // Whether the loading hint ("FlashLoading") stands over the player while a movie starts
    // (the default); a host with a stand-in of its own for the first frame turns it off.
    void SetLoadingHintShown(bool shown);

    // The picture of the movie's current frame at the given size (the control is sized to it),
    // scaled down to at most kMaxSnapshotSide a side: starts the web view when needed and waits,
    // a bounded time, for the movie to be drawn. The poster when the engine is unavailable or
    // the movie does not draw.
    static constexpr int kMaxSnapshotSide = 4096;
    QImage Snapshot(QSize size) const;
    // Paints the poster into rect.
    void DrawPoster(QPainter& painter, const QRect& rect) const;

    // Raises the movie's script command, as the movie does when it calls fscommand.
    void RaiseScriptCommand(const QString& command, const QString& arguments);

signals:
    void FSCommand(const QString& command, const QString& arguments);
    // The movie's first frame (after SetMovie or GotoFrame) is on screen.
    void FrameShown();
    // The movie was stopped (it took too much memory, stopped answering, or its renderer
    // ended); the poster says why until the next movie is set.
    void Stopped(const QString& why);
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
    void MovieStopped(const QString& why);
    // Shows or takes away the hint that stands over the player while its movie starts.
    void ShowLoading(bool loading);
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
    QString stopped_;          // why the current movie was stopped; empty while it plays
    QPointer<QWidget> loading_;  // the hint over the player while a movie starts
    bool loadingHintShown_ = true;
    std::unique_ptr<Events> events_;
    std::unique_ptr<flash::EngineView> engine_;
};

}  // namespace platform
