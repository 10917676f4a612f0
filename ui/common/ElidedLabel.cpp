// A one-line label that ends a text too long for it with "…" and then shows it whole as tooltip.
#include "ElidedLabel.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QStyle>

namespace {

// A text as one font shortens it for one width.
struct Shortening
{
    QString text;
    QFont font;
    int width;
    bool operator==(const Shortening& other) const
    {
        return width == other.width && text == other.text && font == other.font;
    }
};

uint qHash(const Shortening& key, uint seed = 0)
{
    return ::qHash(key.text, seed) ^ ::qHash(key.font, seed) ^ ::qHash(key.width, seed);
}

// The shortened texts measured so far, for all labels (GUI thread only). Routing cells show a
// few names over and over: measuring a name costs more than the rest of a relabel together.
QHash<Shortening, QString>& shortenings()
{
    static QHash<Shortening, QString> known;
    return known;
}
// Enough for every name in every cell size of a window; past it the table starts again.
constexpr int ShorteningsKept = 1024;

} // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

void ElidedLabel::setText(const QString& text)
{
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
    updateToolTip();
}

bool ElidedLabel::isElided() const
{
    return shownText() != text();
}

void ElidedLabel::setOpaqueBackground(bool opaque)
{
    opaqueBackground = opaque;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

bool ElidedLabel::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    // A style sheet with margins takes the attribute back whenever it polishes the label.
    if (opaqueBackground && (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange))
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

QSize ElidedLabel::minimumSizeHint() const
{
    // One line of the label's own font: a name in a fallback font with taller lines (Chinese
    // behind "Arial") must not make its cell's bar taller than its neighbours'.
    const QMargins margins = contentsMargins();
    return QSize(0, fontMetrics().height() + 2 * margin() + margins.top() + margins.bottom());
}

int ElidedLabel::availableWidth() const
{
    return contentsRect().width() - 2 * margin();
}

QString ElidedLabel::shownText() const
{
    const int width = availableWidth();
    const QString& whole = text();
    if (width != shownCacheWidth || whole != shownCacheText || font() != shownCacheFont) {
        QHash<Shortening, QString>& known = shortenings();
        const Shortening key{whole, font(), width};
        auto found = known.constFind(key);
        if (found == known.constEnd()) {
            if (known.size() >= ShorteningsKept)
                known.clear();
            found = known.insert(key, fontMetrics().elidedText(whole, Qt::ElideRight, width));
        }
        shownCache = *found;
        shownCacheText = whole;
        shownCacheWidth = width;
        shownCacheFont = font();
    }
    return shownCache;
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    // As QLabel paints a plain one-line text, with the shortened text.
    QPainter painter(this);
    // Qt paints no background under a widget that paints all of itself.
    if (opaqueBackground)
        painter.fillRect(rect(), palette().brush(backgroundRole()));
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int flags = QStyle::visualAlignment(layoutDirection(), alignment()) | Qt::TextSingleLine;
    style()->drawItemText(&painter, area, flags, palette(), isEnabled(), shownText(), foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A style sheet sets the font when the label is polished.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateToolTip();
}

void ElidedLabel::updateToolTip()
{
    const QString whole = isElided() ? text() : QString();
    if (toolTip() != whole)
        setToolTip(whole);
}
