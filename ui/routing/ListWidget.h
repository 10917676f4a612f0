// The switcher's sources beside the routing tables, and the drag source of every route.
#pragma once

#include <QListWidget>
#include <QMap>

class ListWidget : public QListWidget
{
    Q_OBJECT

public:
    enum Mode
    {
        VideoMode = 0,
        AudioMode = 1
    };
    enum Kind
    {
        AudioKind = 0,
        HdmiKind = 1
    };

    // Entry data roles.
    static constexpr int NumberRole = Qt::UserRole;
    static constexpr int NameRole = Qt::UserRole + 1;
    static constexpr int KindRole = Qt::UserRole + 2;
    // True on the entry that click-to-route has armed.
    static constexpr int ArmedRole = Qt::UserRole + 3;

    explicit ListWidget(QWidget* parent = nullptr);

    // Appends an entry with the given text carrying number, name and kind under the entry roles.
    // An entry's tooltip is its whole text, also after the text changes: a long name is shortened
    // with "…" in the list.
    QListWidgetItem* addEntry(const QString& text, int number, const QString& name, int kind);
    // The entry of that kind and number; nullptr when there is none.
    QListWidgetItem* entryOf(int kind, int number) const;

    // The source number an entry routes, as its drag data carries it: the input number, plus 100
    // for an HDMI input.
    static int sourceOf(const QListWidgetItem* entry);

    // Marks one entry (or none) as armed for click-to-route; it is drawn framed until disarmed.
    void setArmedEntry(QListWidgetItem* entry);
    QListWidgetItem* armedEntry() const;

    // Which inputs carry a signal (HDMI inputs also under their number plus 100); the next
    // setMode shows it.
    void setInputSignals(const QMap<int, bool>& present);
    void setMode(int mode);
    int mode() const { return currentMode; }

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*> items) const override;
    // Drags from the list are always copies, so that no drop can take an entry away.
    Qt::DropActions supportedDropActions() const override;

private:
    int currentMode = VideoMode;
    QMap<int, bool> inputSignals;
};
