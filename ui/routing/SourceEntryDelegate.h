// Draws the signal list's entries as the list's style does, and a frame around the armed one.
#pragma once

#include <QStyledItemDelegate>

class SourceEntryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
