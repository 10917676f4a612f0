// Content of one routing-table cell: the routed source above, the output's own bar below.
#include "TableItemWidget.h"

#include "ui_TableItemWidget.h"

TableItemWidget::TableItemWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TableItemWidget>())
{
    ui->setupUi(this);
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

void TableItemWidget::setBarStyle(const QString& color, int size)
{
    // Qt repolishes on a style sheet change only once a widget is polished; until then the
    // children keep the rules of the form's sheet and the bar would stay grey.
    ensurePolished();
    applyBarStyle(color, size);
}

void TableItemWidget::applyBarStyle(const QString& color, int size)
{
    setStyleSheet(QStringLiteral("QWidget#outportWidget{                                background:%1;       "
                                 "                 font-size:%2pt;}QWidget{color:white;}")
                      .arg(color)
                      .arg(size));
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
