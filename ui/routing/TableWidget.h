// Routing grid: every cell is one switcher output and the drop target for its source.
#pragma once

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QString>
#include <QTableWidget>
#include <QTimer>
#include <QVector>

#include <functional>

#include "RouteMark.h"
#include "RoutingModel.h"

class TableItemWidget;

class TableWidget : public QTableWidget
{
    Q_OBJECT

public:
    // Cell data roles.
    static constexpr int OutputRole = Qt::UserRole;
    static constexpr int SourceRole = Qt::UserRole + 1;
    // The texts of the cell's two labels, kept with the cell while its widget is not built yet.
    static constexpr int SourceLabelRole = Qt::UserRole + 2;
    static constexpr int OutputLabelRole = Qt::UserRole + 3;
    // The cell's route mark (a RouteMark), kept like the labels; its tooltip is the item's own.
    static constexpr int RouteMarkRole = Qt::UserRole + 4;
    // The tooltips of the cell's mark and lock, and the label and tooltip of its staged route; the
    // item's own tooltip joins them.
    static constexpr int RouteTipRole = Qt::UserRole + 5;
    static constexpr int LockTipRole = Qt::UserRole + 6;
    static constexpr int StagedLabelRole = Qt::UserRole + 7;
    static constexpr int StagedTipRole = Qt::UserRole + 8;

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
    // An input was renamed: the cells it feeds take its new name from the source names (a video
    // table for video inputs, an audio table for audio inputs and for the embedded audio of HDMI
    // inputs, numbered from 101).
    void renameVideoInput(int input);
    void renameAudioInput(int input);
    void renameHdmiAudioInput(int input);

    // Asked before a drop or a clear is reported, with the position (viewport coordinates) where
    // the operator acted, the cell's output and the source (0 clears, HDMI offset stripped as the
    // report will have it); false refuses it. Without a gate all pass.
    using RouteGate = std::function<bool(const QPoint& at, int output, int source)>;
    void setRouteGate(RouteGate gate);
    // What a drop of source on the cell of output does: asks the gate and reports
    // dropPortToItemSig. The cell keeps its label and source: only the switcher's report of the
    // route changes them. False when refused or when no cell holds the output.
    bool routeSource(int output, int source, const QPoint& at);

    // Marks the cell of the output with the state of a route asked for there, the tooltip telling
    // the operator about it; None removes mark and tooltip. A mark outlives relabelling, and the
    // cell widgets built later show it; a rebuilt grid starts without marks. Nothing happens when
    // no cell holds the output.
    void setRouteMark(int output, RouteMark mark, const QString& tooltip = QString());
    // The mark of the cell of the output; None when there is none or no cell holds the output.
    RouteMark routeMark(int output) const;
    void clearRouteMarks();

    // Shows the output locked, the tooltip naming who locked it and when; an empty tooltip unlocks.
    // Like the marks, locks live in the cells: a rebuilt grid starts without them.
    void setLock(int output, const QString& tooltip);
    bool isLocked(int output) const;
    // Shows a route staged for Take beside the live one; an empty label removes it.
    void setStagedSource(int output, const QString& label, const QString& tooltip = QString());
    QString stagedLabel(int output) const;

    // Builds the cells of a grid. Their widgets follow when the table is first shown or a cell
    // widget is asked for: until then labels, sources and marks live in the cells' items.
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

    // The widget of a cell, built with all its table's cell widgets if they are not built yet.
    TableItemWidget* itemWidget(int row, int column) const;
    // The cell of an output; nullptr when no cell holds it.
    QTableWidgetItem* cellOf(int output) const;

signals:
    void dropPortToItemSig(int iInput, int iOutput);
    void layoutChangedSig();

protected:
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static void acceptAsCopy(QDropEvent* event);
    void buildCellWidgets();
    // The labels that changed while hidden, into the cells' widgets.
    void catchUpSourceLabels();
    // A value of a role only the table reads, stored without telling the view: the view would
    // repaint the whole cell (its bar, arrow and badges) where the cell widget repaints only what
    // changed.
    void keepData(QTableWidgetItem* cell, int role, const QVariant& value);
    // The cell's label texts, in its item and, once built, in its widget.
    void setSourceLabel(QTableWidgetItem* cell, const QString& label);
    void setOutputLabel(QTableWidgetItem* cell, const QString& label);
    void setCellMark(QTableWidgetItem* cell, RouteMark mark, const QString& tooltip);
    // The cell's item tooltip from its mark, lock and staged route.
    static void joinToolTip(QTableWidgetItem* cell);
    TableItemWidget* builtWidgetOf(const QTableWidgetItem* cell) const;
    void clearCell(QTableWidgetItem* item);
    void highlightCurrentCell();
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
    // Building the cell widgets is most of a table's cost; a table on a tab the operator has not
    // opened yet does without them.
    bool cellWidgetsBuilt = false;
    // The cells whose source label changed while the table was hidden or since its last relabel,
    // which their widgets do not show yet.
    QSet<const QTableWidgetItem*> labelsBehind;
    // A shown table's widgets take their new source labels together, once the current turn of the
    // event loop is over and at most 25 times a second: a switcher reporting a hundred times a
    // second would otherwise cost a repaint per report, which nobody can follow anyway.
    QTimer relabelPace;
    QElapsedTimer sinceRelabel;
};
