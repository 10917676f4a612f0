// A small round light in the colour of a link state, with the state's name as its tooltip and
// accessible name, so that the colour is never the only sign.
#pragma once

#include "LinkState.h"

#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void describe();

    LinkState shown = LinkState::Disconnected;
};
