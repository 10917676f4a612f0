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
    ~TableItemWidget() override;

    void setInputText(const QString& text);
    void setOutputText(const QString& text);
    QString inputText() const;
    QString outputText() const;

    void setBarStyle(const QString& color, int size);
    void setInputFontSize(int size);

private:
    std::unique_ptr<Ui::TableItemWidget> ui;
};
