/*
 * Shows a still picture of a menu with clickable cards over it and emits FSCommand when a card is
 * clicked. Load fills the stage size, pictures and cards from a folder beside the movie; Prefetch
 * may run before it to decode the first pictures on another thread. Mouse, show, hide and leave
 * events change hovered_ and pressed_, from which Draw picks each card's look. Painting and hit
 * testing both go through StageRect, so what is seen and what is clicked stay aligned at each
 * widget size.
 */
#include "platform/qt/menu_layer.h"

#include <QCryptographicHash>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace platform {
namespace {

// Expects x, y, width, height. Anything but a four-element array gives a null rectangle, and Load
// refuses a card whose hit area is empty.
QRect RectOf(const QJsonValue& value) {
    const QJsonArray a = value.toArray();
    if (a.size() != 4) return {};
    return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

// The layer's pictures are PNG files the build wrote: read as such straight away (asking the
// reader to tell their kind loads every picture plugin there is).
QImage ReadPng(const QString& file) {
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Asks the reader for the size without decoding the pixels, which lets Load check the over and
// pressed pictures cheaply.
QSize PngSize(const QString& file) {
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.size();
}

// Gives lower-case hex, so the description must store its hash in that form. A file that can't be
// read gives an empty result.
QByteArray Sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return hash.result().toHex();
}

}  // namespace

MenuLayer::MenuLayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MenuLayer"));
    // Without tracking, Qt sends move events only while a button is held, and cards would not
    // light up under a passing pointer.
    setMouseTracking(true);
    // Qt no longer erases the background before a paint, which is why paintEvent fills the bars
    // around the stage itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString MenuLayer::LayerFolderOf(const QString& moviePath) {
    const QFileInfo movie(moviePath);
    // Only the last suffix is dropped: menu.v2.swf gives menu.v2.layer in the same folder.
    return movie.dir().filePath(movie.completeBaseName() + QStringLiteral(".layer"));
}

namespace {

// The layer's pictures drawn from the first paint: the settled picture and each card's normal
// look, by file.
QHash<QString, QImage> DecodeFirstPictures(const QString& folderPath) {
    // Runs on the prefetch thread, so it works on locals alone. The keys are built with the same
    // folder.filePath calls as in Load; a different spelling would miss and decode the picture
    // again.
    QHash<QString, QImage> decoded;
    const QDir folder(folderPath);
    QFile file(folder.filePath(QStringLiteral("layer.json")));
    if (!file.open(QIODevice::ReadOnly)) return decoded;
    const QJsonObject description = QJsonDocument::fromJson(file.read(1 << 20)).object();
    // In the forms they are drawn from.
    const QString settled = folder.filePath(description.value(QStringLiteral("settled")).toString());
    decoded.insert(settled, ReadPng(settled).convertToFormat(QImage::Format_RGB32));
    for (const QJsonValue& card : description.value(QStringLiteral("cards")).toArray()) {
        const QString normal = folder.filePath(card.toObject().value(QStringLiteral("normal")).toString());
        decoded.insert(normal, ReadPng(normal).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return decoded;
}

}  // namespace

void MenuLayer::Prefetch(const QString& moviePath) {
    if (prefetch_.valid()) prefetch_.wait();
    prefetchMovie_ = moviePath;
    prefetch_ = std::async(std::launch::async, DecodeFirstPictures, LayerFolderOf(moviePath));
}

bool MenuLayer::Load(const QString& moviePath) {
    QHash<QString, QImage> prefetched;
    if (prefetch_.valid()) {
        // get() leaves the future invalid, so a prefetch serves one Load. The result is taken even
        // when it belongs to another movie, and then dropped.
        QHash<QString, QImage> decoded = prefetch_.get();
        if (prefetchMovie_ == moviePath) prefetched = std::move(decoded);
    }
    const auto read = [&prefetched](const QString& file) {
        const auto found = prefetched.constFind(file);
        return found != prefetched.constEnd() ? *found : ReadPng(file);
    };
    // The old state goes first, so a failed load leaves no stage and no cards. The new state is
    // built in locals and stored once every check has passed.
    stage_ = {};
    settled_ = {};
    cards_.clear();
    settledCommand_.clear();
    settledArguments_.clear();
    hovered_ = pressed_ = -1;
    update();
    const QDir folder(LayerFolderOf(moviePath));
    QFile file(folder.filePath(QStringLiteral("layer.json")));
    if (!file.open(QIODevice::ReadOnly)) return false;
    // At most 1 MiB is read. A longer or damaged description fails to parse and gives an empty
    // object, which the hash check below turns down.
    const QJsonObject description = QJsonDocument::fromJson(file.read(1 << 20)).object();
    const QByteArray sha = description.value(QStringLiteral("sha256")).toString().toLatin1();
    if (sha.isEmpty() || sha != Sha256Of(moviePath)) return false;  // another movie
    const QJsonArray stage = description.value(QStringLiteral("stage")).toArray();
    const QSize stageSize(stage.at(0).toInt(), stage.at(1).toInt());
    const QImage settled = read(folder.filePath(description.value(QStringLiteral("settled")).toString()));
    // Draw puts this picture at the stage origin without scaling it to fit, so its size must equal
    // the stage's.
    if (stageSize.isEmpty() || settled.size() != stageSize) return false;
    QList<Card> cards;
    for (const QJsonValue& value : description.value(QStringLiteral("cards")).toArray()) {
        const QJsonObject c = value.toObject();
        Card card;
        card.command = c.value(QStringLiteral("command")).toString();
        card.arguments = c.value(QStringLiteral("arguments")).toString();
        card.picture = RectOf(c.value(QStringLiteral("picture")));
        card.hit = RectOf(c.value(QStringLiteral("hit")));
        card.radius = c.value(QStringLiteral("radius")).toInt();
        // The position in this list is used as the Look value, so its order must follow that enum.
        const char* looks[] = {"normal", "over", "pressed"};
        for (int look = 0; look < 3; ++look) {
            const QString file = folder.filePath(c.value(QLatin1String(looks[look])).toString());
            if (look == kNormal) {
                card.looks[look] = read(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
                if (card.looks[look].size() != card.picture.size()) return false;
            } else {
                // Read when the pointer first comes; its size is checked now.
                if (PngSize(file) != card.picture.size()) return false;
                card.lookFiles[look] = file;
            }
        }
        if (card.command.isEmpty() || card.hit.isEmpty()) return false;
        cards.append(card);
    }
    if (cards.isEmpty()) return false;
    const QJsonArray settledCommand = description.value(QStringLiteral("settledCommand")).toArray();
    stage_ = stageSize;
    settled_ = settled.convertToFormat(QImage::Format_RGB32);
    cards_ = cards;
    settledCommand_ = settledCommand.at(0).toString();
    settledArguments_ = settledCommand.at(1).toString();
    update();
    return true;
}

// The largest centred rectangle with the stage's proportions. An 800 x 600 stage in a 1920 x 1080
// widget scales by min(2.4, 1.8) = 1.8, giving 1440 x 1080 at (240, 0).
QRectF MenuLayer::StageRect() const {
    if (stage_.isEmpty()) return rect();
    const double scale = std::min(double(width()) / stage_.width(), double(height()) / stage_.height());
    const QSizeF size(stage_.width() * scale, stage_.height() * scale);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QPointF MenuLayer::StageToWidget(QPointF stage) const {
    const QRectF on = StageRect();
    if (stage_.isEmpty()) return stage;
    return on.topLeft() + QPointF(stage.x() * on.width() / stage_.width(), stage.y() * on.height() / stage_.height());
}

// Maps the point back to stage units, the reverse of StageToWidget: with the sizes above, (960,
// 540) becomes (400, 300). Where hit areas overlap the first card wins, and -1 means none. The
// empty checks keep the divisions from meeting zero.
int MenuLayer::CardAt(QPointF widgetPoint) const {
    const QRectF on = StageRect();
    if (stage_.isEmpty() || on.isEmpty()) return -1;
    const QPointF stage((widgetPoint.x() - on.left()) * stage_.width() / on.width(),
                        (widgetPoint.y() - on.top()) * stage_.height() / on.height());
    for (int i = 0; i < cards_.size(); ++i) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(cards_[i].hit), cards_[i].radius, cards_[i].radius);
        if (shape.contains(stage)) return i;
    }
    return -1;
}

void MenuLayer::Draw(QPainter& painter) const {
    if (settled_.isNull()) return;
    const QRectF on = StageRect();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, on.size() != QSizeF(stage_));
    // Move before scaling: the offset is in widget pixels, while everything drawn afterwards is in
    // stage units.
    painter.translate(on.topLeft());
    painter.scale(on.width() / stage_.width(), on.height() / stage_.height());
    painter.drawImage(QPoint(0, 0), settled_);
    for (int i = 0; i < cards_.size(); ++i) {
        // The pressed look needs the pointer on the pressed card: dragging off shows it normal,
        // and coming back shows it pressed again.
        const Look look = i != hovered_ ? kNormal : pressed_ == i ? kPressed : kOver;
        const Card& card = cards_[i];
        // First use of an over or pressed look. The name is cleared even if reading fails, so the
        // file isn't tried at each paint and the normal look stands in.
        if (!card.lookFiles[look].isEmpty()) {
            card.looks[look] = ReadPng(card.lookFiles[look]).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            card.lookFiles[look].clear();
        }
        painter.drawImage(card.picture.topLeft(), card.looks[look].isNull() ? card.looks[kNormal] : card.looks[look]);
    }
}

QImage MenuLayer::Picture() const {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    Draw(painter);
    return image;
}

void MenuLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (StageRect() != QRectF(rect())) painter.fillRect(rect(), Qt::black);
    Draw(painter);
}

void MenuLayer::SetHovered(int card) {
    if (card == hovered_) return;
    hovered_ = card;
    setCursor(card >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void MenuLayer::mouseMoveEvent(QMouseEvent* event) { SetHovered(CardAt(event->position())); }

void MenuLayer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    SetHovered(CardAt(event->position()));
    pressed_ = hovered_;
    // SetHovered repaints only when the hovered card changes, and a press usually leaves it the
    // same.
    update();
}

void MenuLayer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int card = CardAt(event->position());
    const int pressed = pressed_;
    pressed_ = -1;
    SetHovered(card);
    update();
    // As the movie's button: released over the card it was pressed on.
    if (card >= 0 && card == pressed) emit FSCommand(cards_[card].command, cards_[card].arguments);
}

// A layer shown again (the author came back to the menu) lights the card under the pointer,
// not the one pointed at when it was left.
void MenuLayer::showEvent(QShowEvent*) {
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    pressed_ = -1;
    SetHovered(rect().contains(pointer) ? CardAt(pointer) : -1);
}

void MenuLayer::hideEvent(QHideEvent*) {
    pressed_ = -1;
    SetHovered(-1);
}

void MenuLayer::leaveEvent(QEvent*) {
    // During a press Qt keeps sending this widget the mouse events, so the move and release
    // handlers look after the hover.
    if (pressed_ < 0) SetHovered(-1);
}

}  // namespace platform
