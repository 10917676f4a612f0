// Closes every message box of the program that comes up while it exists and keeps their texts.
#include "MessageBoxes.h"

#include "MainWindowDriver.h"

#include <QApplication>
#include <QLabel>

MessageBoxes::MessageBoxes()
{
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [this] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->inherits("MsgDlg"))
            return;
        texts.append(box->findChild<QLabel*>(QStringLiteral("label"))->text());
        MainWindowDriver::clickChild(box, QStringLiteral("btnOk"));
    });
    poll.start();
}
