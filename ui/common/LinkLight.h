// A small round light in the colour of a link state, with the state's name as its tooltip and
// accessible name, so that the colour is never the only sign.
#pragma once

#include "LinkState.h"

#include <QIcon>
#include <QWidget>

class QPainter;

class LinkLight : public QWidget
{
    Q_OBJECT

public:
    explicit LinkLight(QWidget* parent = nullptr);

    LinkState state() const { return shown; }
    // Repaints only when the state differs from the one shown.
    void setState(LinkState state);

    // "Connected", "Connecting", "Not answering", "Disconnected".
    static QString stateText(LinkState state);

    QSize sizeHint() const override;

    // The light of a state as a picture, for an icon (the device bar's entries).
    static QIcon icon(LinkState state, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void describe();
    static void paint(QPainter* painter, const QRectF& area, LinkState state);

    LinkState shown = LinkState::Disconnected;
};
