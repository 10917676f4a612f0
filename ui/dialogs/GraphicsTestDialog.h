// The twelve test patterns of one input or output; a choice is sent to the switcher at once.
#pragma once

#include "FramelessDialog.h"

#include <QAbstractButton>
#include <QPointer>

#include <memory>

class DeviceSession;

namespace Ui {
class GraphicsTestDialog;
}

class GraphicsTestDialog : public FramelessDialog
{
    Q_OBJECT

public:
    // isInput decides whether port counts as an input or an output, and so which of the link's two
    // pattern commands is sent.
    GraphicsTestDialog(DeviceSession* session, int port, bool isInput, QWidget* parent = nullptr);
    ~GraphicsTestDialog() override;

    void setTitle(const QString& title);

private slots:
    void on_btnClose_clicked();
    void on_btnApply_clicked();
    // Connected by name in setupUi(), like the slots below; each passes its own pattern number to
    // sendPattern().
    void on_radioButton_Through_clicked(bool checked);
    void on_radioButton_RGB_bars_clicked(bool checked);
    void on_radioButton_16levelsofgray_clicked(bool checked);
    void on_radioButton_32levelsofgray_clicked(bool checked);
    void on_radioButton_64levelsofgray_clicked(bool checked);
    void on_radioButton_RedGrid_clicked(bool checked);
    void on_radioButton_GreenGrid_clicked(bool checked);
    void on_radioButton_BlueGrid_clicked(bool checked);
    void on_radioButton_WhiteGrid_clicked(bool checked);
    void on_radioButton_HorizontalScrollBar_clicked(bool checked);
    void on_radioButton_VerticalScrollBar_clicked(bool checked);
    void on_radioButton_SolidColor_clicked(bool checked);

private:
    // Finds the clicked button through sender(), so it has to be called from a slot that a
    // button's signal started.
    void sendPattern(int pattern, bool checked);

    DeviceSession* session;
    std::unique_ptr<Ui::GraphicsTestDialog> ui;
    int port;
    bool isInput;
    // Null until a first pattern is sent; a click refused before that leaves no button checked.
    QPointer<QAbstractButton> sentButton;
};
