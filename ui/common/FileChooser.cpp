// How a page or dialog asks the operator for a file.
#include "FileChooser.h"

#include <QFileDialog>

QString FileChooser::dialog(QWidget* parent, const Request& request)
{
    QFileDialog files(parent, request.title, request.start, request.filter);
    if (request.purpose == Purpose::Save) {
        files.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        files.setAcceptMode(QFileDialog::AcceptOpen);
        // Open takes one file that exists. Save keeps the dialog's default mode, AnyFile, so that
        // a new name can be typed.
        files.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.defaultSuffix.isEmpty())
        files.setDefaultSuffix(request.defaultSuffix);
    // The second test keeps first() below from being called on an empty list.
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
        return {};
    return files.selectedFiles().first();
}
