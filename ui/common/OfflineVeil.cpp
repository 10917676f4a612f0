// A grey wash over a widget while commands cannot reach the switcher; every event goes through it.
#include "OfflineVeil.h"

#include "CommandGate.h"

#include <QEvent>
#include <QPainter>

namespace {
// The left column's background, translucent: colours fade a little, and the cells' texts keep
// the contrast they need to be read from a distance.
const QColor wash(240, 241, 236, 40);
const QColor textColour(QStringLiteral("#5F5D5D"));
constexpr int TextPadding = 10;
} // namespace

OfflineVeil::OfflineVeil(QWidget* covered, bool withText) : QWidget(covered), withText(withText)
{
    setObjectName(QStringLiteral("offlineVeil"));
    // Clicks, drops and tooltips reach the covered widget, which refuses what would send.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(covered->rect());
    covered->installEventFilter(this);
    connect(CommandGate::instance(), &CommandGate::openChanged, this, &OfflineVeil::follow);
    follow(CommandGate::isOpen());
}

void OfflineVeil::follow(bool open)
{
    setVisible(!open);
    if (!open) {
        raise();
        // The reason may have changed while the veil stayed up.
        update();
    }
}

bool OfflineVeil::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Children the covered widget gains later would otherwise lie above the veil.
    if (watched == parent() && event->type() == QEvent::ChildAdded && !isHidden())
        raise();
    return QWidget::eventFilter(watched, event);
}

void OfflineVeil::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), wash);
    if (!withText)
        return;
    QFont font = this->font();
    font.setBold(true);
    font.setPointSize(12);
    painter.setFont(font);
    const QString text = CommandGate::closedText();
    const QFontMetrics metrics(font);
    QRect box(QPoint(),
              QSize(metrics.horizontalAdvance(text), metrics.height()) + QSize(2 * TextPadding, TextPadding));
    box.moveCenter(rect().center());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, 5, 5);
    painter.setPen(textColour);
    painter.drawText(box, Qt::AlignCenter, text);
}

void OfflineVeil::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        update();
    QWidget::changeEvent(event);
}
