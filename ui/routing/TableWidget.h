// Routing grid: every cell is one switcher output and the drop target for its source.
#pragma once

#include <QMap>
#include <QString>
#include <QTableWidget>
#include <QVector>

#include <functional>

#include "RoutingModel.h"

class TableItemWidget;

class TableWidget : public QTableWidget
{
    Q_OBJECT

public:
    // Cell data roles.
    static constexpr int OutputRole = Qt::UserRole;
    static constexpr int SourceRole = Qt::UserRole + 1;

    explicit TableWidget(QWidget* parent = nullptr);

    void setCellStyle(const QString& color, int size);
    void setInputFontSize(int size);
    void setOutputOffset(int offset);
    void setVideoMode(bool video);
    void setStripSourceOffset(bool strip);
    // Whether the switcher has a ninth output; without one, the ninth position of a grid stays
    // empty. Applies to grids built afterwards.
    void setNineOutputs(bool nine);
    // The input names that source labels show, for drops and input renames.
    void setSourceNames(const RoutingModel::SourceNames& names);

    // Asked before a drop or a clear changes a cell or is reported, with the position (viewport
    // coordinates) where the operator acted; false refuses it. Without a gate all pass.
    using RouteGate = std::function<bool(const QPoint& at)>;
    void setRouteGate(RouteGate gate);
    // What a drop of source on the cell of output does: asks the gate, labels the cell and
    // reports dropPortToItemSig. False when refused or when no cell holds the output.
    bool routeSource(int output, int source, const QPoint& at);

    void buildGrid(int columns, int rows);

    // The output numbers of the cells, row by row.
    QVector<int> outputs() const;
    // Shows source (0: none) with that label in the cell of the output and records it there;
    // nothing happens when no cell holds the output.
    void setRoutedSource(int output, int source, const QString& label);
    // The source recorded in the cell of the output; 0 when there is none.
    int routedSource(int output) const;

    void setCellNames(const QMap<int, QString>& names);
    void setCellName(int number, const QString& name);
    QString cellName(int number) const;
    void refreshCellLabels();

    TableItemWidget* itemWidget(int row, int column) const;
    // The cell of an output; nullptr when no cell holds it.
    QTableWidgetItem* cellOf(int output) const;

signals:
    void dropPortToItemSig(int iInput, int iOutput);
    void layoutChangedSig();

protected:
    void dropEvent(QDropEvent* event) override;

private:
    static void acceptAsCopy(QDropEvent* event);
    void clearCell(QTableWidgetItem* item);
    void highlightCurrentCell();
    void renameVideoInput(int input);
    void renameAudioInput(int input);
    void renameHdmiAudioInput(int input);
    void relabelSource(int source, const QString& label);

    QString cellColor;
    int outputFontSize = 12;
    QMap<int, QString> cellNames;
    int outputOffset = 0;
    int inputFontSize = 18;
    bool videoMode = true;
    bool stripSourceOffset = true;
    bool nineOutputs = true;
    RoutingModel::SourceNames sourceNames;
    RouteGate routeGate;
};
