// A one-line label that ends a text too long for it with "…" and then shows it whole as tooltip.
#pragma once

#include <QLabel>

class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // Keeps the whole text (text() returns it) and shows as much as fits.
    void setText(const QString& text);
    // True while the label shows less than its whole text.
    bool isElided() const;
    // Paints its background (the palette's, which a style sheet's background sets) over all of
    // itself, so that a new text repaints the label alone and nothing under it.
    void setOpaqueBackground(bool opaque);

    // Any width will do: the label shortens its text instead of asking its layout for room; and one
    // line of its font is its height.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int availableWidth() const;
    QString shownText() const;
    void updateToolTip();

    // The shortened text of the last text, width and font asked for: a label relabelled or
    // repainted with the same ones measures its text again for nothing.
    mutable QString shownCache;
    mutable QString shownCacheText;
    mutable int shownCacheWidth = -1;
    mutable QFont shownCacheFont;
    bool opaqueBackground = false;
};
