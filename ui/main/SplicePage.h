// The Splice tab: the joint grid of the screens of a wall and the layout buttons beside it.
#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class CheckPushButton;
class TableWidget;
namespace Ui {
class SplicePage;
}

class SplicePage : public QWidget
{
    Q_OBJECT

public:
    explicit SplicePage(QWidget* parent = nullptr);
    ~SplicePage() override;

    TableWidget* table() const;
    // The layout buttons in the order of the layout indices 0 to 6.
    QList<CheckPushButton*> layoutButtons() const;
    // The buttons' column of the tab.
    QWidget* layoutArea() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::SplicePage> ui;
};
