// Every switcher of the program as a card.
#include "OverviewPage.h"

#include "DeviceCard.h"
#include "Styles.h"

#include <QEvent>
#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Keeps the entries in the order they were added and makes their cards late: until the page is
// first shown an entry is plain data with a null card, and the first show builds them all. From
// then on additions and removals change the grid at once. Renames and address changes are stored
// in the entry first, so a card made later starts with the current values. One routine lays out
// the grid, forced when the entries change and unforced when the viewport is resized.
constexpr int CardWidth = 340;
constexpr int CardHeight = 148;
// Serves as both the margin around the grid and the spacing between cards; the sum in reflow()
// relies on the two being equal.
constexpr int Gap = 14;

// Dark as the window's title row; the focus frame in the headers' green, the hover frame lighter.
QString pageSheet()
{
    return QStringLiteral(
               "QWidget#overviewHolder{background:#111111;}"
               "QScrollArea#overviewScroll{background:#111111;border:none;}"
               "QFrame#deviceCard{background:#232323;border:2px solid #2e2e2e;border-radius:8px;}"
               "QFrame#deviceCard:hover{border-color:#4a4a4a;}"
               "QFrame#deviceCard:focus{border-color:%1;}"
               "QFrame#deviceCard QLabel{color:#b8b8b8;background:transparent;border:none;}"
               "QFrame#deviceCard QLabel#nameLabel{color:#f2f2f2;}"
               "QFrame#deviceCard QLabel#presetLabel{color:#7fd39f;}"
               "QScrollArea#overviewScroll QScrollBar:vertical{background:#111111;width:10px;margin:0px;}"
               "QScrollArea#overviewScroll QScrollBar::handle:vertical{background:#3a3a3a;"
               "border-radius:5px;min-height:30px;}"
               "QScrollArea#overviewScroll QScrollBar::handle:vertical:hover{background:#4f4f4f;}"
               "QScrollArea#overviewScroll QScrollBar::add-line:vertical,"
               "QScrollArea#overviewScroll QScrollBar::sub-line:vertical{height:0px;}"
               "QScrollArea#overviewScroll QScrollBar::add-page:vertical,"
               "QScrollArea#overviewScroll QScrollBar::sub-page:vertical{background:none;}")
        .arg(QLatin1String(Styles::linkLightColour(LinkState::Connected)));
}

} // namespace

OverviewPage::OverviewPage(QWidget* parent)
    : QWidget(parent), scroll(new QScrollArea(this)), holder(new QWidget), grid(new QGridLayout(holder))
{
    setObjectName(QStringLiteral("overviewPage"));
    scroll->setObjectName(QStringLiteral("overviewScroll"));
    holder->setObjectName(QStringLiteral("overviewHolder"));
    setStyleSheet(pageSheet());
    grid->setContentsMargins(Gap, Gap, Gap, Gap);
    grid->setSpacing(Gap);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the holder, which was created without a parent, and with
    // it of the cards.
    scroll->setWidget(holder);
    // The viewport is watched rather than the page, because a vertical scroll bar that appears
    // narrows the viewport while the page keeps its size.
    scroll->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

OverviewPage::~OverviewPage() = default;

void OverviewPage::addDevice(const Device& device)
{
    if (indexOf(device.id) >= 0)
        return;
    // Before the first show only the data is kept; build() makes the card from it.
    entries.append({device, built ? makeCard(device) : nullptr});
    if (built)
        reflow(true);
}

void OverviewPage::removeDevice(int id)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    DeviceCard* gone = entries.at(index).card;
    entries.remove(index);
    if (gone) {
        // The entry is already gone from the list, so reflow() no longer reaches this card and it
        // has to leave the grid here.
        grid->removeWidget(gone);
        gone->hide();
        // The card may be the one whose signal asked for this.
        gone->deleteLater();
        reflow(true);
    }
}

void OverviewPage::renameDevice(int id, const QString& name)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    Entry& entry = entries[index];
    entry.device.name = name;
    if (entry.card)
        entry.card->setName(name);
}

void OverviewPage::setAddress(int id, const QString& address, int port)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    Entry& entry = entries[index];
    entry.device.address = address;
    entry.device.port = port;
    if (entry.card)
        entry.card->setAddress(address, port);
}

void OverviewPage::presetsChanged(int id)
{
    if (DeviceCard* shown = card(id))
        shown->reloadPresets();
}

QList<int> OverviewPage::deviceIds() const
{
    QList<int> ids;
    for (const Entry& entry : entries)
        ids << entry.device.id;
    return ids;
}

DeviceCard* OverviewPage::card(int id) const
{
    const int index = indexOf(id);
    return index < 0 ? nullptr : entries.at(index).card;
}

void OverviewPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!built) {
        // Fresh cards need no reload, hence the return. On later shows every entry has a card, so
        // the loop below needs no null check.
        build();
        return;
    }
    // Presets may have been saved from another page since.
    for (const Entry& entry : qAsConst(entries))
        entry.card->reloadPresets();
}

bool OverviewPage::eventFilter(QObject* watched, QEvent* event)
{
    // Before the build the entries have null cards, which reflow() must not meet. The event is
    // only observed and still goes on to the viewport.
    if (watched == scroll->viewport() && event->type() == QEvent::Resize && built)
        reflow(false);
    return QWidget::eventFilter(watched, event);
}

void OverviewPage::build()
{
    built = true;
    for (Entry& entry : entries)
        entry.card = makeCard(entry.device);
    reflow(true);
}

DeviceCard* OverviewPage::makeCard(const Device& device)
{
    auto* made = new DeviceCard(device.id, device.parts, holder);
    made->setFixedSize(CardWidth, CardHeight);
    made->setName(device.name);
    made->setAddress(device.address, device.port);
    connect(made, &DeviceCard::chosenSig, this, &OverviewPage::deviceChosenSig);
    return made;
}

int OverviewPage::indexOf(int id) const
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).device.id == id)
            return i;
    }
    return -1;
}

void OverviewPage::reflow(bool force)
{
    // n cards need n * 340 + (n - 1) * 14 plus two margins of 14, which is n * 354 + 14. Taking
    // one gap off the width therefore leaves whole steps of 354: a viewport of 1076 gives 1062 /
    // 354 = 3 columns, one of 1075 gives 2.
    const int room = scroll->viewport()->width() - 2 * Gap + Gap;
    const int fit = qMax(1, room / (CardWidth + Gap));
    // Most resizes leave the number of columns as it was and need no new layout.
    if (fit == columns && !force)
        return;
    columns = fit;
    // All cards leave the grid before any is placed, so none keeps a cell from the earlier
    // arrangement.
    for (const Entry& entry : qAsConst(entries))
        grid->removeWidget(entry.card);
    for (int i = 0; i < entries.size(); ++i) {
        // Row by row: with 3 columns the card at index 4 goes to row 1, column 1.
        grid->addWidget(entries.at(i).card, i / columns, i % columns);
        // A card created under a holder that is already visible starts hidden.
        entries.at(i).card->show();
    }
}
