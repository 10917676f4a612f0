// Frameless, translucent top-level window with a rounded, shadowed body that follows the window state.
#pragma once

#include "WindowDragger.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

class QFrame;

class BaseWidget : public QWidget
{
    Q_OBJECT

public:
    // The transparent border around the body of a normal window, on every side; it holds the
    // shadow. The window is the body plus twice this margin.
    static constexpr int ShadowMargin = 15;

    explicit BaseWidget(QWidget* parent = nullptr);

    // The owner builds its whole form into this frame; the frame then carries the form's object
    // name, which the style sheets select it by.
    QFrame* contentFrame() const { return frame; }

    // Called once by the owner after its form is built inside the content frame.
    void setupFrameless();
    void setBackgroundColor(const QString& colour);
    // Rules for the owner's form that the content frame's sheet carries after the body's own.
    // Set before the form is built, they style each widget once, as it is first polished; a
    // sheet set on the frame afterwards restyles the whole form.
    void setFormStyle(const QString& rules);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyRoundedStyle();
    void applySquareStyle();
    void setFrameStyle(const QString& sheet);

    QFrame* frame;
    QString frameColour = QStringLiteral("black");
    QString formRules;
    WindowDragger dragger{WindowDragger::WhenMaximized::StaysStill};
};
