// The Video tab: the grid of the video outputs.
#pragma once

#include <QWidget>

#include <memory>

class TableWidget;
namespace Ui {
class VideoPage;
}

class VideoPage : public QWidget
{
    Q_OBJECT

public:
    explicit VideoPage(QWidget* parent = nullptr);
    ~VideoPage() override;

    TableWidget* table() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::VideoPage> ui;
};
