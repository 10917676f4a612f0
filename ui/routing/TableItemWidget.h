// Content of one routing-table cell: the routed source above, the output's own bar below.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include "RouteMark.h"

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

    // Shows the mark as a badge at the top right of the source label, with the tooltip on the
    // cell; None hides the badge and removes the tooltip.
    void setRouteMark(RouteMark mark, const QString& tooltip = QString());
    RouteMark routeMark() const;
    // A locked output: a padlock at the top left of the source label, and the tooltip (who locked
    // it and when) on the cell. An empty tooltip unlocks.
    void setLock(const QString& tooltip);
    bool isLocked() const;
    // A route staged for Take: the staged source's label under the live one, in a style of its own.
    // Empty shows none.
    void setStagedText(const QString& text, const QString& tooltip = QString());
    QString stagedText() const;

private:
    void applyBarStyle(const QString& color, int size);
    void applyToolTip();

    std::unique_ptr<Ui::TableItemWidget> ui;
    class MarkBadge;
    class LockBadge;
    class OutputGlyph;
    class SourceHolder;
    MarkBadge* markBadge;
    LockBadge* lockBadge;
    class QLabel* stagedLabel;
    QString markTip;
    QString lockTip;
    QString stagedTip;
};
