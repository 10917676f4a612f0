// Content of one routing-table cell: the routed source above, the output's own bar below.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class TableItemWidget;
}

class TableItemWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TableItemWidget(QWidget* parent = nullptr);
    // A cell that its table is about to place, with its bar (when barColour is not empty) and its
    // input label styled as setBarStyle and setInputFontSize would.
    TableItemWidget(const QString& barColour, int outputFontSize, int inputFontSize);
    ~TableItemWidget() override;

    void setInputText(const QString& text);
    void setOutputText(const QString& text);
    QString inputText() const;
    QString outputText() const;

    void setBarStyle(const QString& color, int size);
    void setInputFontSize(int size);

private:
    void applyBarStyle(const QString& color, int size);

    std::unique_ptr<Ui::TableItemWidget> ui;
};
