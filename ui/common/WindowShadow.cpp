// The soft green shadow that every window body of the program carries.
#include "WindowShadow.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <qdrawutil.h>

namespace {
// The corner radius of every window body.
constexpr int BodyRadius = 10;
// How far the blur reaches from the body's outline, inwards and outwards.
constexpr int BlurReach = 35;
// A body this wide and high has edges whose middle the corners' blur does not reach: its shadow,
// stretched there, is the shadow of any larger body.
constexpr int TileBody = 2 * (BodyRadius + BlurReach) + 1;

QPixmap renderTile(const QSize& body)
{
    // The body's outline in the shadow's colour: the parts of it that the body does not cover,
    // its anti-aliased rim, then look like the shadow itself.
    QPixmap outline(body);
    outline.fill(Qt::transparent);
    {
        QPainter painter(&outline);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(outline.rect()), BodyRadius, BodyRadius);
        painter.fillPath(path, WindowShadow::colour());
    }
    // Blurred by the same effect the widgets' shadows use, so every window casts the same one.
    QGraphicsScene scene;
    QGraphicsPixmapItem* item = scene.addPixmap(outline);
    item->setPos(BlurReach, BlurReach);
    WindowShadow::apply(item);
    const QRect tile(0, 0, body.width() + 2 * BlurReach, body.height() + 2 * BlurReach);
    scene.setSceneRect(tile);
    QPixmap shadow(tile.size());
    shadow.fill(Qt::transparent);
    QPainter painter(&shadow);
    scene.render(&painter, QRectF(tile), QRectF(tile));
    return shadow;
}

QGraphicsDropShadowEffect* makeShadow(QObject* parent)
{
    auto* shadow = new QGraphicsDropShadowEffect(parent);
    shadow->setOffset(0, 0);
    shadow->setColor(WindowShadow::colour());
    shadow->setBlurRadius(35);
    return shadow;
}
} // namespace

void WindowShadow::apply(QGraphicsItem* outline)
{
    outline->setGraphicsEffect(makeShadow(nullptr));
}

QColor WindowShadow::colour()
{
    return QColor(QStringLiteral("#136a67"));
}

void WindowShadow::paint(QPainter* painter, const QRect& body, const QRegion& exposed)
{
    // Shadows of bodies smaller than the tile in a direction are drawn whole in that direction.
    const QSize tileBody(qMin(body.width(), TileBody), qMin(body.height(), TileBody));
    static QHash<QPair<int, int>, QPixmap> tiles;
    const auto key = qMakePair(tileBody.width(), tileBody.height());
    auto tile = tiles.find(key);
    if (tile == tiles.end())
        tile = tiles.insert(key, renderTile(tileBody));
    const int horizontal = qMin(2 * BlurReach + BodyRadius, tile->width() / 2);
    const int vertical = qMin(2 * BlurReach + BodyRadius, tile->height() / 2);
    const QMargins corners(horizontal, vertical, horizontal, vertical);
    const QRect area = body.adjusted(-BlurReach, -BlurReach, BlurReach, BlurReach);
    const QRect covered = body.adjusted(BodyRadius, BodyRadius, -BodyRadius, -BodyRadius);
    painter->save();
    painter->setClipRegion(exposed - QRegion(covered));
    qDrawBorderPixmap(painter, area, corners, *tile, tile->rect(), corners, QTileRules(Qt::StretchTile));
    painter->restore();
}
