// Checkable splice-layout button that draws a miniature of its layout's screen grid.
#include "CheckPushButton.h"

#include <QGridLayout>
#include <QSpacerItem>
#include <QStyleOption>
#include <QStylePainter>

namespace {
const QString uncheckedStyle =
    QStringLiteral("QWidget{background:#c9caca;}QPushButton{background:#00000000}");
const QString checkedStyle = QStringLiteral("QWidget{background:#338c56;}QPushButton{background:#00000000}");
const QString contentStyle = QStringLiteral("QWidget#contentWidget{background:white;}");
} // namespace

CheckPushButton::CheckPushButton(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    setText(QString());

    outerLayout = new QGridLayout(this);
    outerLayout->setHorizontalSpacing(2);
    outerLayout->setVerticalSpacing(2);
    outerLayout->setContentsMargins(0, 10, 0, 10);

    contentWidget = new QWidget(this);
    contentWidget->setObjectName(QStringLiteral("contentWidget"));
    contentWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    contentLayout = new QGridLayout(contentWidget);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setHorizontalSpacing(2);
    contentLayout->setVerticalSpacing(2);

    outerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    outerLayout->addWidget(contentWidget, 0, 1);
    outerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    outerLayout->setColumnStretch(0, 31);
    outerLayout->setColumnStretch(1, 88);
    outerLayout->setColumnStretch(2, 31);

    setStyleSheet(uncheckedStyle);
    contentWidget->setStyleSheet(contentStyle);

    connect(this, &QPushButton::toggled, this, &CheckPushButton::switchColours);
}

void CheckPushButton::setGrid(int columns, int rows)
{
    while (QLayoutItem* item = contentLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->setParent(nullptr);
            delete widget;
        }
        delete item;
    }
    cells.clear();

    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            auto* cell = new QWidget(contentWidget);
            cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            cells.append(cell);
            contentLayout->addWidget(cell, r, c);
        }
    }
}

void CheckPushButton::switchColours(bool checked)
{
    // The cells inherit the button's background; the white content widget between them
    // shows through the spacing as grid lines.
    setStyleSheet(checked ? checkedStyle : uncheckedStyle);
    contentWidget->setStyleSheet(contentStyle);
}

void CheckPushButton::paintEvent(QPaintEvent*)
{
    // A background without a border keeps the base style's native bevel under the style sheet,
    // and Fusion derives the bevel's colour from the transparent button colour with its alpha
    // dropped, i.e. opaque black. Only the style sheet's own background is drawn, so the face
    // shows whatever lies behind the button; the miniature's colours tell checked from not.
    QStylePainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_Widget, option);
}
