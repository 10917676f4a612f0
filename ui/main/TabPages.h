// The pages of a tab widget. A page that is not shown at start-up joins the window when its tab is
// first shown: styling and laying out the hidden pages is most of what a start-up costs.
#pragma once

#include <QObject>

#include <map>
#include <memory>

class QTabWidget;
class QWidget;

class TabPages : public QObject
{
    Q_OBJECT

public:
    explicit TabPages(QTabWidget* tabs);
    ~TabPages() override;

    // Whether windows created from now on place every page in its tab at once; test programs
    // that look the pages' parts up on the window set it.
    static void setPlacedAtOnce(bool atOnce);

    // Gives page a tab, after the others. The first page is placed at once, any other when its
    // tab first becomes current. The page exists from here on either way: it follows the
    // session's state while it waits.
    void addPage(QWidget* page);
    // Puts page into the tab at index in place of the page it holds, which stays the window's,
    // hidden, for its next turn. A page new to the tabs waits for its tab as addPage's do. The
    // tab widget's signals stay quiet: the caller tells whoever follows the tab.
    void showPage(int index, QWidget* page);
    // Destroys a page given before, which no tab may hold any more.
    void destroyPage(QWidget* page);
    // Whether page is the one shown in the current tab.
    bool isCurrent(const QWidget* page) const;
    // Places the page of the current tab when it still waits.
    void placeCurrent();

private:
    // What a tab holds for page: the page itself or the holder it waits in.
    QWidget* holderFor(QWidget* page, bool atOnce);

    QTabWidget* tabs;
    // Pages still waiting, by the holder that keeps their tab; a waiting page has no parent.
    std::map<QWidget*, std::unique_ptr<QWidget>> waiting;
    // Every page given, by what its tab holds.
    std::map<const QWidget*, QWidget*> heldBy;
};
