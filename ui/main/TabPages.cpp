// The pages of a tab widget, placed in their tabs when first shown.
#include "TabPages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {
bool placedAtOnce = false;
} // namespace

TabPages::TabPages(QTabWidget* tabs) : QObject(tabs), tabs(tabs)
{
    // Connected before anyone else's slot, so that whoever follows the tab finds its page placed.
    connect(tabs, &QTabWidget::currentChanged, this, &TabPages::placeCurrent);
}

TabPages::~TabPages() = default;

void TabPages::setPlacedAtOnce(bool atOnce)
{
    placedAtOnce = atOnce;
}

QWidget* TabPages::holderFor(QWidget* page, bool atOnce)
{
    const auto known = heldBy.find(page);
    if (known != heldBy.end())
        return known->second;
    if (atOnce) {
        heldBy[page] = page;
        return page;
    }
    // An empty holder takes the tab; the page joins it, filling it as it would fill the tab.
    auto* holder = new QWidget;
    auto* layout = new QGridLayout(holder);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    waiting[holder].reset(page);
    heldBy[page] = holder;
    // Every new widget asks to be styled at the next turn of the event loop. A parentless page
    // would be styled there on its own and once more when it joins its tab under the window's
    // sheet: it is styled once, when it is placed.
    QCoreApplication::removePostedEvents(page, QEvent::PolishRequest);
    for (QWidget* part : page->findChildren<QWidget*>())
        QCoreApplication::removePostedEvents(part, QEvent::PolishRequest);
    return holder;
}

void TabPages::addPage(QWidget* page)
{
    tabs->addTab(holderFor(page, placedAtOnce || tabs->count() == 0), QString());
}

void TabPages::showPage(int index, QWidget* page)
{
    if (index < 0 || index >= tabs->count())
        return;
    QWidget* holder = holderFor(page, placedAtOnce);
    if (tabs->widget(index) == holder)
        return;
    const QString title = tabs->tabText(index);
    const int current = tabs->currentIndex();
    {
        const QSignalBlocker quiet(tabs);
        // The page taken out stays a child of the tab widget's stack, hidden, until it comes back.
        tabs->removeTab(index);
        tabs->insertTab(index, holder, title);
        tabs->setCurrentIndex(current);
    }
    if (current == index)
        placeCurrent();
}

void TabPages::destroyPage(QWidget* page)
{
    const auto known = heldBy.find(page);
    if (known == heldBy.end())
        return;
    QWidget* holder = known->second;
    heldBy.erase(known);
    if (tabs->indexOf(holder) >= 0)
        return;
    // A waiting page goes with its entry; a placed one with its holder.
    waiting.erase(holder);
    delete holder;
}

bool TabPages::isCurrent(const QWidget* page) const
{
    const QWidget* current = tabs->currentWidget();
    return current && (current == page || current->isAncestorOf(page));
}

void TabPages::placeCurrent()
{
    QWidget* holder = tabs->currentWidget();
    const auto found = waiting.find(holder);
    if (found == waiting.end())
        return;
    QWidget* page = found->second.release();
    waiting.erase(found);
    holder->layout()->addWidget(page);
    // The layout would show it only from the event loop, after a frame of the empty tab.
    page->show();
}
