// Every switcher of the program as a card, in the order of the device list, in a grid that takes
// as many columns as the width allows. Choosing a card asks for that device. The cards are built
// when the page is first shown, so that a program with many devices starts as fast as with one.
#pragma once

#include "AutomationDoor.h"

#include <QList>
#include <QString>
#include <QVector>
#include <QWidget>

class DeviceCard;
class QGridLayout;
class QScrollArea;

class OverviewPage : public QWidget
{
    Q_OBJECT

public:
    struct Device
    {
        int id;
        QString name;
        QString address;
        int port;
        AutomationDoor::Parts parts;
    };

    explicit OverviewPage(QWidget* parent = nullptr);
    ~OverviewPage() override;

    // After the devices added before; an id added before is left as it is.
    void addDevice(const Device& device);
    void removeDevice(int id);
    void renameDevice(int id, const QString& name);
    void setAddress(int id, const QString& address, int port);
    // The device's presets were saved, renamed or removed: its card reads them again.
    void presetsChanged(int id);

    // In device-list order.
    QList<int> deviceIds() const;
    // None for an id not added, and until the page was first shown.
    DeviceCard* card(int id) const;

signals:
    void deviceChosenSig(int id);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        Device device;
        DeviceCard* card = nullptr;
    };

    void build();
    DeviceCard* makeCard(const Device& device);
    int indexOf(int id) const;
    // Places the cards in as many columns as fit the width; force places them even when the
    // number of columns stays.
    void reflow(bool force);

    QScrollArea* scroll;
    QWidget* holder;
    QGridLayout* grid;
    QVector<Entry> entries;
    bool built = false;
    int columns = 0;
};
