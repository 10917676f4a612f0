// One switcher at a glance, for the overview: its name, address, model and link state, the preset
// its routing matches (or the one recalled last), how many outputs are locked, and a picture of
// its video routing. The whole card is one button: a click, or Enter or Space while it has the
// focus, chooses the device.
#pragma once

#include "AutomationDoor.h"

#include <QFrame>
#include <QMap>
#include <QString>
#include <QVector>

class CrosspointPicture;
class ElidedLabel;
class LinkLight;
class QLabel;

class DeviceCard : public QFrame
{
    Q_OBJECT

public:
    DeviceCard(int id, const AutomationDoor::Parts& parts, QWidget* parent = nullptr);

    int deviceId() const { return id; }
    void setName(const QString& name);
    QString name() const { return deviceName; }
    void setAddress(const QString& address, int port);

    // Reads the device's presets again, to tell which of them the routing matches: after a
    // preset was saved, renamed or removed.
    void reloadPresets();

    CrosspointPicture* picture() const { return crosspoints; }
    // "Preset: NAME" when a stored preset's video routes all equal the routing, else "Last
    // recalled: NAME" after a recall in this run, else empty.
    QString presetText() const;

signals:
    void chosenSig(int deviceId);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct StoredPreset
    {
        QString name;
        QMap<int, int> video; // output -> input, outputs of the preset's model
    };

    void showModel();
    void showLink();
    void showPreset();
    void showLocks();
    void retranslate();
    // What the card shows, in one line for a screen reader.
    void describe();
    void recalled(const QString& presetName);
    // The first stored preset (the last recalled one first) whose video routes the routing holds.
    QString matchingPreset() const;

    const int id;
    AutomationDoor::Parts parts;
    QString deviceName;
    QString lastRecalled;
    QVector<StoredPreset> stored;
    bool pressed = false;

    ElidedLabel* nameLabel;
    QLabel* addressLabel;
    QLabel* modelLabel;
    LinkLight* light;
    QLabel* linkLabel;
    ElidedLabel* presetLabel;
    QLabel* locksLabel;
    CrosspointPicture* crosspoints;
};
