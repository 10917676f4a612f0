// The style sheets that several widgets, or a form and its code, share: each is written once here.
#include "Styles.h"

namespace {

// %1 is the image and %2 an object-name selector; with an empty %2 the rules reach every
// QPushButton under the sheet. The hover rule sets the background colour alone, so the image stays
// visible.
const char* const titleButtonRules = "QPushButton%2{background-image:url(%1);background-position:center;"
                                     "background-repeat:no-repeat;border:none;}"
                                     "QPushButton%2:hover{background-color:rgba(255, 255, 255,.3);}";

// One arg() call fills both places in a single pass, so a percent sign in the image path is not
// taken for a placeholder. "#mini" yields QPushButton#mini and QPushButton#mini:hover.
QString titleButtonOf(const QString& image, const QString& selector)
{
    return QString::fromLatin1(titleButtonRules).arg(image, selector);
}

} // namespace

// The cell colours go in as %1 text, %2 selected background and %3 normal background. The title
// buttons' rules are appended only after that arg() call, with their own placeholders already
// filled.
QString Styles::mainWindow()
{
    // The tab widget's rules reach everything the tabs hold, as a sheet of the tab widget would.
    QString sheet =
        QStringLiteral(
            "QTabWidget#tabWidget{background:transparent;}"
            "QTabWidget#tabWidget::pane{background:white;border-bottom:none;}"
            "QTabWidget#tabWidget::tab-bar{alignment:left;left:0px;}"
            "QTabWidget#tabWidget QTabBar::tab{margin:0px;border:none;color:#338c56;min-width:100px;"
            "min-height:30px;height:45px;background:transparent;font:bold 15px \"Arial\",\"Microsoft "
            "YaHei\";}"
            "QTabWidget#tabWidget QTabBar::tab:hover{background:#F0F1EC;color:#2BC9A6;}"
            "QTabWidget#tabWidget QTabBar::tab:selected{background:#338c56;color:white;}"
            "QTabWidget#tabWidget QComboBox{border:2px solid gray;border-radius:5px;padding:1px 18px 1px 3px;"
            "min-width:80px;}"
            "QTabWidget#tabWidget QLabel,QTabWidget#tabWidget QLineEdit,QTabWidget#tabWidget QGroupBox{"
            "color:#444;font:bold 11.5px \"Arial\",\"Microsoft YaHei\";}"
            "QTabWidget#tabWidget QLabel{margin-top:-5px;}"
            "QTabWidget#tabWidget QTableWidget::item{background:%3;color:%1;}"
            "QTabWidget#tabWidget QTableWidget::item:selected{background:%2;color:white;}"
            "QTabWidget#tabWidget QTableWidget{outline:none;font:bold 18pt \"Arial\",\"Microsoft YaHei\";}"
            "QTabWidget#tabWidget QHeaderView::section{border:15px solid white;}"
            // The signal list.
            "QListWidget#listWidget{border:none;outline:0px;}"
            "QListWidget#listWidget QLabel{padding-left:20px;}"
            "QListWidget#listWidget::item{padding-left:50px;padding-right:30px;border:none;outline:none;}"
            "QListWidget#listWidget::item:selected{background:rgba(6, 118, 255, 50);}")
            .arg(QLatin1String(cellTextColour()), QLatin1String(selectedCellColour()),
                 QLatin1String(cellColour()));
    sheet += titleButtonOf(QStringLiteral(":/Images/window/minimize.png"), QStringLiteral("#mini"));
    sheet +=
        titleButtonOf(QStringLiteral(":/Images/window/fullscreen.png"), QStringLiteral("#btn_RestoreOrMax"));
    sheet += titleButtonOf(QStringLiteral(":/Images/window/close.png"), QStringLiteral("#btnClose"));
    // Has to follow the button's hover rule: a pressed button is usually hovered too, both
    // selectors weigh the same, and then the later rule wins.
    sheet += QLatin1String("QPushButton#btnClose:pressed{background-color:rgba(255, 7, 40,.7);}");
    return sheet;
}

// An offset of 40 gives left:40px. The selector needs no object name, since a widget's own sheet
// takes precedence over those of its ancestors.
QString Styles::tabBarOffset(int offset)
{
    return QStringLiteral("QTabWidget::tab-bar{alignment:left;left:%1px;}").arg(offset);
}

// Apart from the selected entry's text colour, the rules repeat those for #listWidget in
// mainWindow(); a change to one belongs in the other too, or the list shifts when the highlight
// comes on.
QString Styles::signalListSelected(const QString& textColour)
{
    return QStringLiteral("QListWidget{border:none;outline:0px;}"
                          "QListWidget::item{padding-left:50px;padding-right:30px;border:none;outline:none;}"
                          "QListWidget::item:selected{background:rgba(6, 118, 255, 50);color:%1;}")
        .arg(textColour);
}

QString Styles::titleButton(const QString& image)
{
    return titleButtonOf(image, QString());
}

// The white of the output bar's children wins over the general inputColour because its selector is
// more specific. In this body cellColour is the parameter, which hides the method of the same
// name.
QString Styles::cellBar(const QString& barColour, const QString& inputColour, const QString& cellColour)
{
    return QStringLiteral("QWidget{color:%2;} QWidget#outportWidget{background:%1;} "
                          "QWidget#outportWidget QWidget{color:white;} "
                          "QWidget#widget_2,QLabel#InputName{background:%3;}")
        .arg(barColour, inputColour, cellColour);
}

// About 10.6:1 against cellColour(), before any veil.
const char* Styles::cellTextColour()
{
    return "#1a1a1a";
}

const char* Styles::cellColour()
{
    return "#c9caca";
}

// White text on it has a contrast of about 8:1.
const char* Styles::selectedCellColour()
{
    return "#1e5c36";
}

// White text on it has a contrast of about 7.5:1.
const char* Styles::outputBarColour()
{
    return "#555555";
}

// Returns a string literal, so the pointer stays valid and the caller frees nothing. A value
// outside the enum gets the red of Disconnected.
const char* Styles::linkLightColour(LinkState state)
{
    switch (state) {
    case LinkState::Connected:
        return "#338c56";
    case LinkState::Connecting:
        return "#e0a526";
    case LinkState::NotAnswering:
        return "#e8702a";
    case LinkState::Disconnected:
        break;
    }
    return "#d32f2f";
}

// The frame does not go away by itself: whoever sets this sheet on a field also has to take it off
// again.
QString Styles::refusedField()
{
    return QStringLiteral("QLineEdit { border: 2px solid #d32f2f; }");
}
