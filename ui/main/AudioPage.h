// The Audio tab: the grids of the analog and the HDMI-embedded audio outputs.
#pragma once

#include <QWidget>

#include <memory>

class TableWidget;
namespace Ui {
class AudioPage;
}

class AudioPage : public QWidget
{
    Q_OBJECT

public:
    explicit AudioPage(QWidget* parent = nullptr);
    ~AudioPage() override;

    TableWidget* analogTable() const;
    TableWidget* hdmiTable() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::AudioPage> ui;
};
