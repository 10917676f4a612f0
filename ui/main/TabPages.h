// The pages of a tab widget. A page that is not shown at start-up joins the window when its tab is
// first shown: styling and laying out the hidden pages is most of what a start-up costs.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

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
    // Whether page is the one shown in the current tab.
    bool isCurrent(const QWidget* page) const;

private:
    void placeCurrent();

    QTabWidget* tabs;
    // The pages still waiting, by tab; empty once placed. A waiting page has no parent.
    std::vector<std::unique_ptr<QWidget>> waiting;
};
