// Closes every message box of the program that comes up while it exists and keeps what each said.
#include "MessageBoxRecorder.h"

#include "DialogDriver.h"

#include <QApplication>
#include <QLabel>

MessageBoxRecorder::MessageBoxRecorder()
{
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [this] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->inherits("MsgDlg") || !box->isVisible())
            return;
        texts.append(box->findChild<QLabel*>(QStringLiteral("titleLabel"))->text() + QStringLiteral(": ") +
                     box->findChild<QLabel*>(QStringLiteral("label"))->text());
        DialogDriver::click(box, QStringLiteral("btnOk"));
    });
    poll.start();
}
