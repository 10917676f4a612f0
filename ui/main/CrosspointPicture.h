// A small picture of a switcher's video routing: one row per output, one column per input, a dot
// where the input feeds the output. A cell of an output nothing is known of stays empty. The
// routes are also given in words (tooltip and accessible description).
#pragma once

#include <QMap>
#include <QWidget>

class DoviruState;

class CrosspointPicture : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Side = 120;

    // Follows the state's video routes and model; repaints only when what it shows changes.
    explicit CrosspointPicture(const DoviruState* state, QWidget* parent = nullptr);

    // What the picture shows: output -> input, and the number of rows.
    QMap<int, int> routes() const { return shown; }
    int outputCount() const { return outputs; }
    // "Output 1 ← Input 3, Output 2 ← Input 1, ..."; what the tooltip and the accessible
    // description say.
    QString routesText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow();
    void describe();

    const DoviruState* state;
    QMap<int, int> shown;
    int outputs = 9;
};
