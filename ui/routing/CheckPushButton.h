// Checkable splice-layout button that draws a miniature of its layout's screen grid.
#pragma once

#include <QList>
#include <QPushButton>

class QGridLayout;

class CheckPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CheckPushButton(QWidget* parent = nullptr);

    void setGrid(int columns, int rows);

    // The miniature's screens, column by column.
    QList<QWidget*> gridCells() const { return cells; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void switchColours(bool checked);

    QGridLayout* outerLayout = nullptr;
    QWidget* contentWidget = nullptr;
    QGridLayout* contentLayout = nullptr;
    QList<QWidget*> cells;
};
