// The pages of a tab widget, placed in their tabs when first shown.
#include "TabPages.h"

#include <QGridLayout>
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

void TabPages::addPage(QWidget* page)
{
    if (placedAtOnce || tabs->count() == 0) {
        tabs->addTab(page, QString());
        waiting.emplace_back();
        return;
    }
    // An empty holder takes the tab; the page joins it, filling it as it would fill the tab.
    auto* holder = new QWidget;
    auto* layout = new QGridLayout(holder);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs->addTab(holder, QString());
    waiting.emplace_back(page);
}

bool TabPages::isCurrent(const QWidget* page) const
{
    const QWidget* current = tabs->currentWidget();
    return current && (current == page || current->isAncestorOf(page));
}

void TabPages::placeCurrent()
{
    const int index = tabs->currentIndex();
    if (index < 0 || index >= int(waiting.size()) || !waiting[index])
        return;
    QWidget* page = waiting[index].release();
    tabs->widget(index)->layout()->addWidget(page);
    // The layout would show it only from the event loop, after a frame of the empty tab.
    page->show();
}
