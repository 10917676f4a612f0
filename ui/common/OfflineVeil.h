// A grey wash over a widget while commands cannot reach the switcher, or may not while a recall
// runs; every event goes through it.
#pragma once

#include <QWidget>

class OfflineVeil : public QWidget
{
    Q_OBJECT

public:
    // A child of covered that follows its size; shown while CommandGate is closed. withText also
    // writes CommandGate::closedText() in the middle.
    OfflineVeil(QWidget* covered, bool withText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow(bool open);

    bool withText;
};
