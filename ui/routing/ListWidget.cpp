// The switcher's sources beside the routing tables, and the drag source of every route.
#include "ListWidget.h"

#include "SourceEntryDelegate.h"

#include <QMimeData>
#include <QPainter>
#include <QPixmap>

namespace {
QIcon marker(const QColor& colour)
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(0, 0, 40, 40);
    return QIcon(pixmap);
}

const QColor signalColour(QStringLiteral("#338c56"));
const QColor noSignalColour(QStringLiteral("#2c3e50"));
// Neither: the switcher reports no signal for its analog audio inputs.
const QColor unreportedColour(QStringLiteral("#666666"));
const QColor audioInputColour(QStringLiteral("#3f5a70"));
const QColor hdmiInputColour(QStringLiteral("#445f4f"));
} // namespace

ListWidget::ListWidget(QWidget* parent) : QListWidget(parent)
{
    setDragEnabled(true);
    setItemDelegate(new SourceEntryDelegate(this));
    connect(this, &QListWidget::itemChanged, this, [](QListWidgetItem* entry) {
        const QString whole = entry->text().trimmed();
        if (entry->toolTip() != whole)
            entry->setToolTip(whole);
    });
}

QListWidgetItem* ListWidget::addEntry(const QString& text, int number, const QString& name, int kind)
{
    auto* item = new QListWidgetItem(text, this);
    item->setData(NumberRole, number);
    item->setData(NameRole, name);
    item->setData(KindRole, kind);
    item->setToolTip(text.trimmed());
    return item;
}

QListWidgetItem* ListWidget::entryOf(int kind, int number) const
{
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* entry = item(i);
        if (entry->data(KindRole).toInt() == kind && entry->data(NumberRole).toInt() == number)
            return entry;
    }
    return nullptr;
}

int ListWidget::sourceOf(const QListWidgetItem* entry)
{
    const int number = entry->data(NumberRole).toInt();
    return entry->data(KindRole).toInt() == HdmiKind ? number + 100 : number;
}

void ListWidget::setArmedEntry(QListWidgetItem* entry)
{
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* candidate = item(i);
        const bool armed = candidate == entry;
        if (candidate->data(ArmedRole).toBool() != armed)
            candidate->setData(ArmedRole, armed);
    }
}

QListWidgetItem* ListWidget::armedEntry() const
{
    for (int i = 0; i < count(); ++i) {
        if (item(i)->data(ArmedRole).toBool())
            return item(i);
    }
    return nullptr;
}

void ListWidget::setInputSignals(const QMap<int, bool>& present)
{
    inputSignals = present;
}

void ListWidget::setMode(int mode)
{
    currentMode = mode;
    const bool audio = mode == AudioMode;
    if (mode != VideoMode && !audio)
        return;

    const QIcon signalMarker = marker(signalColour);
    const QIcon noSignalMarker = marker(noSignalColour);
    const QIcon audioInputMarker = marker(audioInputColour);
    const QIcon hdmiInputMarker = marker(hdmiInputColour);
    setIconSize(QSize(8, 8));

    const QMap<int, bool>& present = inputSignals;

    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* entry = item(i);
        // An entry without a preferred width would make the whole hint invalid and drop the
        // height; the list stretches its entries to its own width anyway.
        entry->setSizeHint(QSize(qMax(0, entry->sizeHint().width()), audio ? 30 : 50));
        const int number = entry->data(NumberRole).toInt();
        const int kind = entry->data(KindRole).toInt();
        if (!audio) {
            if (kind == AudioKind) {
                entry->setHidden(true);
                continue;
            }
            const bool live = present.value(number, false);
            entry->setIcon(live ? signalMarker : noSignalMarker);
            entry->setForeground(live ? signalColour : noSignalColour);
            continue;
        }
        if (kind == AudioKind) {
            // The signal flags are the video inputs'; an analog input's sound is not among them.
            entry->setHidden(false);
            entry->setIcon(audioInputMarker);
            entry->setForeground(unreportedColour);
            entry->setToolTip(
                tr("The switcher does not report whether an analog audio input carries a signal."));
        } else if (kind == HdmiKind) {
            // The embedded audio comes with the input's video, whose signal the switcher reports.
            entry->setIcon(hdmiInputMarker);
            entry->setForeground(present.value(number, false) ? signalColour : noSignalColour);
        }
    }
}

QMimeData* ListWidget::mimeData(const QList<QListWidgetItem*> items) const
{
    // The item-list data of the base class is what the routing tables' drag handling accepts.
    QMimeData* data = QListWidget::mimeData(items);
    if (!data)
        return data;
    if (QListWidgetItem* entry = currentItem()) {
        if (entry->data(KindRole).toInt() == HdmiKind)
            data->setData(QStringLiteral("application/type"), QByteArrayLiteral("1"));
        data->setText(QString::number(sourceOf(entry)));
    }
    return data;
}

Qt::DropActions ListWidget::supportedDropActions() const
{
    return Qt::CopyAction;
}
