// The style sheets that several widgets, or a form and its code, share: each is written once here.
#include "Styles.h"

namespace {

const char* const signalListRules = "QListWidget{border:none;outline:0px;}"
                                    "QListWidget::item{padding-left:50px;padding-right:30px;border:none;"
                                    "outline:none;}";

const char* const titleButtonRules = "QPushButton{background-image:url(%1);background-position:center;"
                                     "background-repeat:no-repeat;border:none;}"
                                     "QPushButton:hover{background-color:rgba(255, 255, 255,.3);}";

} // namespace

QString Styles::tabWidget(int tabBarOffset)
{
    return QStringLiteral(
               "QTabWidget{background:transparent;}QTabWidget::pane{background:white;border-bottom:none;}"
               "QTabWidget::tab-bar{alignment:left;left:%1px;}"
               "QTabBar::tab{margin:0px;border:none;color:#338c56;min-width:100px;min-height:30px;"
               "height:45px;background:transparent;font:bold 15px \"Arial\",\"Microsoft YaHei\";}"
               "QTabBar::tab:hover{background:#F0F1EC;color:#2BC9A6;}"
               "QTabBar::tab:selected{background:#338c56;color:white;}"
               "QComboBox{border:2px solid gray;border-radius:5px;padding:1px 18px 1px 3px;min-width:80px;}"
               "QLabel,QLineEdit,QGroupBox{color:#444;font:bold 11.5px \"Arial\",\"Microsoft YaHei\";}"
               "QLabel{margin-top:-5px;}"
               "QTableWidget::item{background:#c9caca;color:white;}"
               "QTableWidget::item:selected{background:#338c56;}"
               "QTableWidget{outline:none;font:bold 18pt \"Arial\",\"Microsoft YaHei\";}"
               "QHeaderView::section{border:15px solid white;}")
        .arg(tabBarOffset);
}

QString Styles::signalList()
{
    return QLatin1String(signalListRules) +
           QLatin1String("QLabel{padding-left:20px;}"
                         "QListWidget::item:selected{background:rgba(6, 118, 255, 50);}");
}

QString Styles::signalListSelected(const QString& textColour)
{
    return QLatin1String(signalListRules) +
           QStringLiteral("QListWidget::item:selected{background:rgba(6, 118, 255, 50);color:%1;}")
               .arg(textColour);
}

QString Styles::titleButton(const QString& image)
{
    return QString::fromLatin1(titleButtonRules).arg(image);
}

QString Styles::closeTitleButton(const QString& image)
{
    return titleButton(image) + QLatin1String("QPushButton:pressed{background-color:rgba(255, 7, 40,.7);}");
}

QString Styles::cellBar(const QString& colour)
{
    return QStringLiteral("QWidget{color:white} QWidget#outportWidget{ background:%1;color:white;}")
        .arg(colour);
}
