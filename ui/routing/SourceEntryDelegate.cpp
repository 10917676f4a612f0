// Draws the signal list's entries as the list's style does, and a frame around the armed one.
#include "SourceEntryDelegate.h"

#include "ListWidget.h"

#include <QPainter>

namespace {
const QColor armedColour(QStringLiteral("#338c56"));
constexpr int FrameWidth = 2;
} // namespace

void SourceEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    if (!index.data(ListWidget::ArmedRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Armed: a light green face under the entry and a green frame round it, whatever the
    // selection shows.
    painter->save();
    QColor face = armedColour;
    face.setAlpha(40);
    painter->fillRect(option.rect, face);
    painter->restore();
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(armedColour, FrameWidth));
    painter->setBrush(Qt::NoBrush);
    const qreal inset = FrameWidth / 2.0 + 1;
    painter->drawRoundedRect(QRectF(option.rect).adjusted(inset, inset, -inset, -inset), 4, 4);
    painter->restore();
}
