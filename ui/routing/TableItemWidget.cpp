// Content of one routing-table cell: the routed source above, the output's own bar below.
#include "TableItemWidget.h"

#include "ui_TableItemWidget.h"

#include "ElidedLabel.h"
#include "Styles.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

namespace {
// Either colour sits inside a white ring, which keeps it apart from the light grey cells and
// from the green of the highlighted one.
const QColor pendingColour(0x5b, 0x76, 0x94);
const QColor notTakenColour(0xe8, 0xa3, 0x17);
const QColor ringColour(Qt::white);
// A hairline round the ring, so that the ring does not melt into the light grey.
const QColor edgeColour(0, 0, 0, 70);
const QColor exclamationColour(0x4a, 0x30, 0x00);
const QColor lockColour(0xb0, 0x2a, 0x2a);
constexpr int BadgeSize = 14;
constexpr qreal RingWidth = 2.0;
} // namespace

// Painted rather than styled: the table replaces the cell's sheet when it highlights a cell, and
// a painted dot needs no rule of its own to survive that.
class TableItemWidget::MarkBadge : public QWidget
{
public:
    explicit MarkBadge(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("routeMark"));
        setFixedSize(BadgeSize, BadgeSize);
        hide();
    }

    RouteMark mark() const { return shown; }

    void setMark(RouteMark mark)
    {
        shown = mark;
        setVisible(mark != RouteMark::None);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (shown == RouteMark::None)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(edgeColour, 1.0));
        painter.setBrush(ringColour);
        painter.drawEllipse(outer);
        painter.setPen(Qt::NoPen);
        const bool notTaken = shown == RouteMark::NotTaken;
        painter.setBrush(notTaken ? notTakenColour : pendingColour);
        const QRectF inner = outer.adjusted(RingWidth, RingWidth, -RingWidth, -RingWidth);
        painter.drawEllipse(inner);
        if (!notTaken)
            return;
        // The amber dot also differs by shape, for operators who cannot tell the colours apart.
        const qreal x = inner.center().x();
        painter.setPen(QPen(exclamationColour, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(x, inner.top() + 2.2), QPointF(x, inner.bottom() - 4.0));
        painter.drawPoint(QPointF(x, inner.bottom() - 1.9));
    }

private:
    RouteMark shown = RouteMark::None;
};

// A padlock, painted for the same reason as the mark.
class TableItemWidget::LockBadge : public QWidget
{
public:
    explicit LockBadge(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("lockMark"));
        setFixedSize(BadgeSize, BadgeSize);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF body(2.0, 6.0, BadgeSize - 4.0, BadgeSize - 7.0);
        painter.setPen(QPen(ringColour, 3.0));
        painter.drawArc(QRectF(4.0, 1.5, BadgeSize - 8.0, 9.0), 0, 180 * 16);
        painter.setPen(QPen(lockColour, 1.6));
        painter.drawArc(QRectF(4.0, 1.5, BadgeSize - 8.0, 9.0), 0, 180 * 16);
        painter.setPen(QPen(ringColour, 1.0));
        painter.setBrush(lockColour);
        painter.drawRoundedRect(body, 1.5, 1.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ringColour);
        painter.drawEllipse(QPointF(body.center().x(), body.center().y() - 0.5), 1.3, 1.3);
    }
};

// An arrow leading out of the cell, at the start of the output bar: the bar names where the
// signal goes, the middle what comes in, also where both carry names of the same form.
class TableItemWidget::OutputGlyph : public QWidget
{
public:
    explicit OutputGlyph(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("outputGlyph"));
        setFixedSize(BadgeSize, BadgeSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Drawn once per pixel ratio and kept: every cell shows the same arrow, and a cell
        // repainted for a new route would otherwise stroke it again.
        const qreal ratio = devicePixelRatioF();
        const QString key = QStringLiteral("qvk-output-glyph-%1").arg(ratio);
        QPixmap drawn;
        if (!QPixmapCache::find(key, &drawn)) {
            drawn = QPixmap(QSize(BadgeSize, BadgeSize) * ratio);
            drawn.setDevicePixelRatio(ratio);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            drawArrow(painter);
            painter.end();
            QPixmapCache::insert(key, drawn);
        }
        QPainter(this).drawPixmap(0, 0, drawn);
    }

private:
    static void drawArrow(QPainter& painter)
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ringColour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal middle = BadgeSize / 2.0;
        painter.drawLine(QPointF(3.0, middle), QPointF(BadgeSize - 3.0, middle));
        const QPointF head[] = {QPointF(BadgeSize - 7.0, middle - 4.0), QPointF(BadgeSize - 3.0, middle),
                                QPointF(BadgeSize - 7.0, middle + 4.0)};
        painter.drawPolyline(head, 3);
    }
};

// Holds the source label at a fixed size, its own: a label whose size may change asks its layout,
// the cell's and the table's to lay out again at every new text, though nothing moves. The
// holder's hints do not follow the text, and it gives the label its place whenever it is resized.
class TableItemWidget::SourceHolder : public QWidget
{
public:
    // Takes the label's place in its parent's layout.
    SourceHolder(QLabel* label, QLayout* layout) : QWidget(label->parentWidget()), label(label)
    {
        setObjectName(QStringLiteral("sourceHolder"));
        delete layout->replaceWidget(label, this);
        label->setParent(this);
    }

    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override { return label->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override { label->setFixedSize(size()); }

private:
    QLabel* label;
};

TableItemWidget::TableItemWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TableItemWidget>())
{
    ui->setupUi(this);
    // Under the badges and the staged label, which are made after it.
    new SourceHolder(ui->InputName, ui->gridLayout);
    // The label paints the cell's colour (its sheet's background) over all of itself: a new
    // source repaints the label alone, not the cell and the table under it.
    ui->InputName->setOpaqueBackground(true);
    // Over the source label's own grid cell, so that they take no room from the label.
    markBadge = new MarkBadge(ui->widget_2);
    ui->gridLayout->addWidget(markBadge, 0, 0, Qt::AlignTop | Qt::AlignRight);
    ui->horizontalLayout->insertWidget(0, new OutputGlyph(ui->outportWidget));
    // As wide again on the right, so that the output's name stays in the middle of the bar.
    ui->horizontalLayout->addSpacing(BadgeSize);
    lockBadge = new LockBadge(ui->widget_2);
    ui->gridLayout->addWidget(lockBadge, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    stagedLabel = new QLabel(ui->widget_2);
    stagedLabel->setObjectName(QStringLiteral("stagedLabel"));
    stagedLabel->setAlignment(Qt::AlignCenter);
    stagedLabel->setStyleSheet(QStringLiteral("QLabel#stagedLabel{background:#fff1cc;color:#6b4200;"
                                              "border:1px dashed #b97a00;font-style:italic;font-size:9pt;"
                                              "padding:0px 3px;}"));
    stagedLabel->hide();
    ui->gridLayout->addWidget(stagedLabel, 0, 0, Qt::AlignBottom | Qt::AlignHCenter);
}

TableItemWidget::TableItemWidget(const QString& barColour, int outputFontSize, int inputFontSize)
    : TableItemWidget()
{
    // No polish here: placing the cell into its table reparents it, and a reparented widget
    // rereads every sheet of its tree. Polishing first would style the cell twice more.
    if (!barColour.isEmpty())
        applyBarStyle(barColour, outputFontSize);
    setInputFontSize(inputFontSize);
}

TableItemWidget::~TableItemWidget() = default;

void TableItemWidget::setInputText(const QString& text)
{
    ui->InputName->setText(text);
}

void TableItemWidget::setOutputText(const QString& text)
{
    ui->OutputName->setText(text);
}

QString TableItemWidget::inputText() const
{
    return ui->InputName->text();
}

QString TableItemWidget::outputText() const
{
    return ui->OutputName->text();
}

void TableItemWidget::setRouteMark(RouteMark mark, const QString& tooltip)
{
    markBadge->setMark(mark);
    markTip = mark == RouteMark::None ? QString() : tooltip;
    applyToolTip();
}

void TableItemWidget::setLock(const QString& tooltip)
{
    lockTip = tooltip;
    lockBadge->setVisible(!tooltip.isEmpty());
    applyToolTip();
}

bool TableItemWidget::isLocked() const
{
    return !lockTip.isEmpty();
}

void TableItemWidget::setStagedText(const QString& text, const QString& tooltip)
{
    stagedLabel->setText(text);
    stagedLabel->setVisible(!text.isEmpty());
    stagedTip = text.isEmpty() ? QString() : tooltip;
    applyToolTip();
}

QString TableItemWidget::stagedText() const
{
    return stagedLabel->text();
}

void TableItemWidget::applyToolTip()
{
    QStringList lines;
    for (const QString& line : {lockTip, stagedTip, markTip}) {
        if (!line.isEmpty())
            lines.append(line);
    }
    setToolTip(lines.join(QLatin1Char('\n')));
}

RouteMark TableItemWidget::routeMark() const
{
    return markBadge->mark();
}

void TableItemWidget::setBarStyle(const QString& color, int size)
{
    // Qt repolishes on a style sheet change only once a widget is polished; until then the
    // children keep the rules of the form's sheet and the bar would stay grey.
    ensurePolished();
    applyBarStyle(color, size);
}

void TableItemWidget::applyBarStyle(const QString& color, int size)
{
    setStyleSheet(
        Styles::cellBar(color, QLatin1String(Styles::cellTextColour()), QLatin1String(Styles::cellColour())) +
        QStringLiteral("QWidget#outportWidget{font-size:%1pt;}").arg(size));
    ui->OutputName->setStyleSheet(
        QStringLiteral(
            "font-size:%1pt;                                      font-family:\"Arial\",\"Microsoft YaHei\"; "
            "                                     font-weight:bold;")
            .arg(size));
}

void TableItemWidget::setInputFontSize(int size)
{
    ui->InputName->setStyleSheet(
        QStringLiteral("font-size:%1pt;                                 font-family:\"Arial\",\"Microsoft "
                       "YaHei\";                                 font-weight:bold;")
            .arg(size));
}
