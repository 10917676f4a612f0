// One device's pages, desk and menus in the window.
#include "DeviceView.h"

#include "AudioPage.h"
#include "CommandGate.h"
#include "DeviceSession.h"
#include "InfraredPage.h"
#include "ListWidget.h"
#include "PortMenus.h"
#include "PresetsPage.h"
#include "RecallSequencer.h"
#include "RouteDesk.h"
#include "RoutingPages.h"
#include "SplicePage.h"
#include "TableWidget.h"
#include "VideoPage.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A signal list made as the form makes its own, so that the window's style rules and the drag
// settings hold for it too.
ListWidget* listLike(ListWidget* formList, QVBoxLayout* layout)
{
    auto* list = new ListWidget;
    list->setObjectName(formList->objectName());
    list->setVerticalScrollBarPolicy(formList->verticalScrollBarPolicy());
    list->setHorizontalScrollBarPolicy(formList->horizontalScrollBarPolicy());
    list->setDragEnabled(formList->dragEnabled());
    list->setDragDropOverwriteMode(formList->dragDropOverwriteMode());
    list->setDragDropMode(formList->dragDropMode());
    list->setDefaultDropAction(formList->defaultDropAction());
    list->setSelectionMode(formList->selectionMode());
    list->setSizePolicy(formList->sizePolicy());
    list->setMinimumSize(formList->minimumSize());
    list->setMaximumSize(formList->maximumSize());
    const int at = layout->indexOf(formList);
    layout->insertWidget(at + 1, list, layout->stretch(at));
    list->hide();
    return list;
}

} // namespace

DeviceView::DeviceView(int id, const AutomationDoor::Parts& parts, const Window& window, bool takesFormList,
                       QObject* parent)
    : QObject(parent), deviceId(id), deviceParts(parts), window(window), video(new VideoPage),
      splice(new SplicePage), audio(new AudioPage), infrared(new InfraredPage), presetsTab(new QWidget),
      list(takesFormList ? window.formList : listLike(window.formList, window.listLayout)),
      routeDesk(new RouteDesk(parts.session, parts.sequencer, parts.locks, window.accountSettings,
                              window.access, this)),
      routingPages(new RoutingPages({window.tabs, list, video, splice, audio, infrared}, parts.session,
                                    parts.portNames, routeDesk, window.window)),
      shownNow(takesFormList)
{
    // The Presets page fills a tab of its own, as the other pages fill theirs.
    presetsTab->setObjectName(QStringLiteral("PresetsTabWidget"));
    auto* presetsLayout = new QGridLayout(presetsTab);
    presetsLayout->setSpacing(0);
    presetsLayout->setContentsMargins(0, 0, 0, 0);
    routingPages->setParent(this);

    routingPages->buildPortTables();
    routingPages->buildSignalList();
    connect(window.tabs, &QTabWidget::currentChanged, this, [this] {
        if (shownNow)
            routingPages->applyListPresentation();
    });
    connect(routingPages->layoutGroup(), &QButtonGroup::idClicked, routingPages,
            &RoutingPages::chooseSpliceLayout);

    // While a sequence runs the routing views are unavailable, as they are while the switcher is
    // not connected: the operator's drops would mingle with the sequence.
    connect(parts.sequencer, &RecallSequencer::runningChangedSig, this, [this](bool running) {
        if (shownNow)
            CommandGate::instance()->setHeld(running);
    });
    // The page itself waits for its tab: made at start, its form cost the start-up about a
    // thirtieth of its instructions, for a tab the window does not open with.
    presetsTab->installEventFilter(this);
}

bool DeviceView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == presetsTab && event->type() == QEvent::Show)
        presetsPage();
    return QObject::eventFilter(watched, event);
}

PresetsPage* DeviceView::presetsPage()
{
    if (presets)
        return presets;
    presetsTab->removeEventFilter(this);
    presets = new PresetsPage(deviceParts.session, deviceParts.presets, deviceParts.portNames,
                              deviceParts.sequencer, presetsTab);
    presetsTab->layout()->addWidget(presets);
    // Made while its tab is being shown: a child added to a shown widget would wait for the next
    // turn of the event loop to appear.
    if (presetsTab->isVisible())
        presets->show();
    connect(presets, &PresetsPage::presetsChangedSig, this, &DeviceView::presetsChangedSig);
    if (menus)
        connectPresetNames();
    return presets;
}

void DeviceView::connectPresetNames()
{
    connect(presets, &PresetsPage::portNamesTakenSig, menus,
            [this](const RoutingPreset::PortNames& names) { menus->applyPortNames(names); });
}

DeviceView::~DeviceView()
{
    // Its pages are the tabs' (TabPages); its list is the window's.
}

ListWidget* DeviceView::signalList() const
{
    return list;
}

QList<QWidget*> DeviceView::pages() const
{
    return {video, splice, audio, infrared, presetsTab};
}

QList<QObject*> DeviceView::watchedViews() const
{
    return {
        list, video->table(), splice->table(), infrared->table(), audio->hdmiTable(), audio->analogTable()};
}

void DeviceView::connectMenus()
{
    if (menus)
        return;
    menus = new PortMenus(deviceParts.session, deviceParts.portNames, routingPages, routeDesk, window.access,
                          this);
    for (TableWidget* table : routingPages->tables()) {
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(table, &QWidget::customContextMenuRequested, menus,
                [this, table](const QPoint& pos) { menus->openTableMenu(table, pos); });
    }
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, menus, &PortMenus::openListMenu);
    if (presets)
        connectPresetNames();
}

void DeviceView::setShown(bool shown)
{
    shownNow = shown;
    list->setVisible(shown);
    if (!shown)
        return;
    CommandGate::instance()->setHeld(deviceParts.sequencer->isRunning());
    routingPages->applyListPresentation();
}
