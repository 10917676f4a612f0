// The bar of devices above the tabs: an Overview entry, then one entry per device with its name,
// a light for its link and the number of its routes the switcher did not take. The entry of the
// device shown is checked.
#pragma once

#include "LinkState.h"

#include <QWidget>

#include <map>

class DoviruState;
class NotTakenRoutes;
class QButtonGroup;
class QHBoxLayout;
class QToolButton;

class DeviceBar : public QWidget
{
    Q_OBJECT

public:
    // The id of the Overview entry; devices are numbered from 1.
    static constexpr int OverviewEntry = 0;

    explicit DeviceBar(QWidget* parent = nullptr);

    // An entry after the others; it follows the state's link and the count of not-taken routes.
    void addDevice(int id, const QString& name, const DoviruState* state, const NotTakenRoutes* notTaken);
    void removeDevice(int id);
    void renameDevice(int id, const QString& name);
    // Checks the entry of id (OverviewEntry for the overview) without telling anyone.
    void setCurrent(int id);
    int current() const;
    // The device before or after the current one, wrapping round; the overview is not one.
    int neighbour(int step) const;

    // What an entry says, for its tooltip and for a reader.
    static QString linkText(LinkState link);

signals:
    void chosenSig(int id);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Entry
    {
        QToolButton* button = nullptr;
        QString name;
        const DoviruState* state = nullptr;
        const NotTakenRoutes* notTaken = nullptr;
    };
    void show(int id);
    QToolButton* makeButton(int id);

    QHBoxLayout* layout;
    QButtonGroup* group;
    QToolButton* overview;
    // In the list's order: ids grow as devices are added.
    std::map<int, Entry> entries;
};
