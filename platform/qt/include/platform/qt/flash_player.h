// The Shockwave Flash player stand-in: a widget that shows a poster of its movie.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

#include "platform/qt/swf_header.h"

namespace platform {

// Stands where the Flash player control stood. It does not play movies: it reads the movie's
// header and paints a poster naming the file, its stage size and its frame count, with the
// frame it stands on. A movie it cannot read still shows a poster naming the file. Hosts get
// the movie's script commands through FSCommand; the stand-in raises one when told to.
class FlashPlayer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Movie READ Movie WRITE SetMovie)

public:
    explicit FlashPlayer(QWidget* parent = nullptr);

    QString Movie() const { return movie_; }
    // Loads a movie: reads its header, goes to frame 0 and repaints.
    void SetMovie(const QString& path);

    // The movie's header, or nothing when there is no movie or it cannot be read.
    const std::optional<SwfHeader>& Header() const { return header_; }
    // Frames of the movie; 0 when it cannot be read.
    int TotalFrames() const { return header_ ? header_->frameCount : 0; }
    int CurrentFrame() const { return currentFrame_; }
    // Goes to a frame (0-based), kept inside the movie.
    void GotoFrame(int frame);

    // Paints what the player shows into a bitmap of the given size.
    QImage Snapshot(QSize size) const;
    // Paints the poster into rect.
    void DrawPoster(QPainter& painter, const QRect& rect) const;

    // Raises the movie's script command, as the movie does when it calls fscommand.
    void RaiseScriptCommand(const QString& command, const QString& arguments);

signals:
    void FSCommand(const QString& command, const QString& arguments);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString movie_;
    std::optional<SwfHeader> header_;
    int currentFrame_ = 0;
};

}  // namespace platform
