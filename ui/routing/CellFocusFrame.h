// The frame round a routing table's current cell while the table has the keyboard focus; the
// cells' own widgets would otherwise hide where the focus is.
#pragma once

#include <QWidget>

class TableWidget;

class CellFocusFrame : public QWidget
{
    Q_OBJECT

public:
    explicit CellFocusFrame(TableWidget* table);

    // The current cell's place in the viewport while it is framed; empty otherwise.
    QRect framedRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    TableWidget* table;
};
