// Base of every dialog: transparent, frameless, shadowed body, dragged with the left button.
#pragma once

#include "WindowDragger.h"

#include <QDialog>
#include <QPointer>

class FramelessDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Kind
    {
        ToolWindow, // connection settings, user management, overlay, resolution, EDID, volume
        TopLevel    // login, test pattern, message, rename: with system menu, min and max hints
    };

    explicit FramelessDialog(QWidget* parent = nullptr);

protected:
    // Called by the subclass after its form is built: window flags, translucency and the
    // shadow on the form's main panel.
    void setupFrameless(QWidget* panel, Kind kind);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    WindowDragger dragger;
    // The main panel, whose shadow the dialog paints around it.
    QPointer<QWidget> shadowedPanel;
};
