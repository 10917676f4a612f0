// The Infrared tab: the grid of the infrared outputs.
#pragma once

#include <QWidget>

#include <memory>

class TableWidget;
namespace Ui {
class InfraredPage;
}

class InfraredPage : public QWidget
{
    Q_OBJECT

public:
    explicit InfraredPage(QWidget* parent = nullptr);
    ~InfraredPage() override;

    TableWidget* table() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::InfraredPage> ui;
};
