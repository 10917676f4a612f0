// Routing grid: every cell is one switcher output and the drop target for its source.
#pragma once

#include <QMap>
#include <QString>
#include <QTableWidget>

class TableItemWidget;

class TableWidget : public QTableWidget
{
    Q_OBJECT

public:
    // Cell data roles.
    static constexpr int OutputRole = Qt::UserRole;
    static constexpr int SourceRole = Qt::UserRole + 1;

    explicit TableWidget(QWidget* parent = nullptr);

    // The label of a port everywhere in the routing views: "[number] name".
    static QString portLabel(int number, const QString& name);

    void setCellStyle(const QString& color, int size);
    void setInputFontSize(int size);
    void setOutputOffset(int offset);
    void setVideoMode(bool video);
    void setStripSourceOffset(bool strip);

    void buildGrid(int columns, int rows);

    void setCellNames(const QMap<int, QString>& names);
    void setCellName(int number, const QString& name);
    QString cellName(int number) const;
    void refreshCellLabels();

    TableItemWidget* itemWidget(int row, int column) const;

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
};
