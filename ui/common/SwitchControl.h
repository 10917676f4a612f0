// On/off slide switch: a rounded track with a round thumb that slides to the chosen end.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

class SwitchControl : public QWidget
{
    Q_OBJECT

public:
    explicit SwitchControl(QWidget* parent = nullptr);

    bool isChecked() const { return checked; }
    // Changes the state without toggled(); toggledAfter() follows when the thumb has arrived.
    void setChecked(bool checked);

    // The next paint shows the new colour.
    void setBackgroundColor(const QColor& colour) { backgroundColour = colour; }
    void setCheckedColor(const QColor& colour) { checkedColour = colour; }
    void setDisabledColor(const QColor& colour) { disabledColour = colour; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void toggled(bool checked);
    void toggledAfter(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onTimeout();

private:
    double onEndX() const;
    double offEndX() const;

    bool checked = false;
    QColor backgroundColour = Qt::black;
    QColor checkedColour = QColor(15, 115, 168);
    QColor disabledColour = QColor(190, 190, 190);
    QColor thumbColour = Qt::white;
    double radius = 8.0;
    double thumbX = 0.0;
    double thumbY = 0.0;
    qint16 trackHeight = 16;
    qint16 margin = 3;
    QTimer timer;
};
