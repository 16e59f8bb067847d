// The menu movie's native stand-in: the settled picture of the menu and its cards, clickable
// from the first paint of the window, until the movie itself plays.
#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRect>
#include <QString>
#include <QWidget>
#include <future>

namespace platform {

// Draws what tools/swfgen wrote beside a menu movie (NAME.layer/layer.json and its pictures):
// the movie's last frame under its cards, and each card in its normal, pointer-over or pressed
// look. A press and a release on the same card raise FSCommand with the card's command, as the
// movie's button does on release. The stage is scaled to the widget and centred, as the player
// letterboxes the movie, so the layer and the movie put every card on the same pixels.
class MenuLayer : public QWidget {
    Q_OBJECT

public:
    enum Look { kNormal = 0, kOver = 1, kPressed = 2 };
    struct Card {
        QString command;
        QString arguments;
        QRect picture;  // where its looks are drawn, stage pixels
        QRect hit;      // the rounded rectangle that takes the pointer, stage pixels
        int radius = 0;
        // The looks' pictures; the pointer-over and pressed ones are decoded when first drawn.
        mutable QImage looks[3];
        mutable QString lookFiles[3];
    };

    explicit MenuLayer(QWidget* parent = nullptr);

    // The folder beside a movie that holds its layer: "dir/main_r_GB.swf" -> "dir/main_r_GB.layer".
    static QString LayerFolderOf(const QString& moviePath);
    // Reads the layer made from this very movie (its bytes hash to the SHA-256 the layer names).
    // False, with nothing loaded, when there is no layer, it cannot be read, a picture is
    // missing, or the movie is another one (an author's own skin).
    bool Load(const QString& moviePath);
    // Starts reading the pictures of the layer beside this movie on a worker thread, so a Load
    // of the same movie later finds them decoded (Load checks them all the same).
    void Prefetch(const QString& moviePath);
    bool Loaded() const { return !settled_.isNull(); }

    QSize StageSize() const { return stage_; }
    const QList<Card>& Cards() const { return cards_; }
    // The command and arguments the movie raises on its settled last frame.
    QString SettledCommand() const { return settledCommand_; }
    QString SettledArguments() const { return settledArguments_; }
    // The card under the pointer and the card held down; -1 for none.
    int HoveredCard() const { return hovered_; }
    int PressedCard() const { return pressed_; }
    // Where a stage point lands on the widget, and the card at a widget point (-1: none).
    QPointF StageToWidget(QPointF stage) const;
    int CardAt(QPointF widgetPoint) const;
    // The layer as it stands, drawn into an image of the widget's size.
    QImage Picture() const;

signals:
    void FSCommand(const QString& command, const QString& arguments);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Draw(QPainter& painter) const;
    QRectF StageRect() const;  // the stage on the widget
    void SetHovered(int card);

    std::future<QHash<QString, QImage>> prefetch_;  // decoded pictures by file, of prefetchMovie_
    QString prefetchMovie_;
    QSize stage_;
    QImage settled_;
    QList<Card> cards_;
    QString settledCommand_;
    QString settledArguments_;
    int hovered_ = -1;
    int pressed_ = -1;
};

}  // namespace platform
