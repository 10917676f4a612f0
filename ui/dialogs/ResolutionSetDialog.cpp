// The video timing of one port: an output's can be chosen from the switcher's list, an input's
// is only shown.
#include "ResolutionSetDialog.h"

#include "CommandGate.h"
#include "DeviceSession.h"
#include "DoviruState.h"
#include "MessageDistance.h"

#include "ui_ResolutionSetDialog.h"

namespace {

// The timings the switcher's outputs take, in the switcher's own order; the text is what the
// command carries.
const char* const timings[] = {"800x600x60Hz",   "1024x768x60Hz",  "1280x720x50Hz",  "1280x720x60Hz",
                               "1280x768x60Hz",  "1280x800x60Hz",  "1280x960x60Hz",  "1280x1024x60Hz",
                               "1360x768x60Hz",  "1366x768x60Hz",  "1440x900x60Hz",  "1600x900x60Hz",
                               "1600x1200x60Hz", "1920x540x50Hz",  "1920x540x60Hz",  "1920x1080x30Hz",
                               "1920x1080x50Hz", "1920x1080x60Hz", "1920x1200x60Hz", "3840x2160x30Hz",
                               "4096x2160x30Hz", "3840x2160x60Hz", "4096x2160x60Hz"};

const QString noInput = QStringLiteral("noinput");

} // namespace

ResolutionSetDialog::ResolutionSetDialog(DeviceSession* session, int outputPort, int inputPort,
                                         QWidget* parent)
    : FramelessDialog(parent), session(session), ui(std::make_unique<Ui::ResolutionSetDialog>())
{
    ui->setupUi(this);
    setupFrameless(ui->widget, Kind::ToolWindow);

    QComboBox* list = ui->comBoxResolution;
    for (const char* timing : timings)
        list->addItem(QLatin1String(timing));
    connect(list, qOverload<int>(&QComboBox::activated), this, &ResolutionSetDialog::sendTiming);

    const DoviruState* state = session->state();
    if (outputPort == -1) {
        list->addItem(noInput);
        setTitle(tr("Input %1").arg(inputPort));
        const QMap<int, QString> detected = state->inputResolutions();
        const auto reported = detected.constFind(inputPort);
        if (reported == detected.constEnd()) {
            // Not reported yet: no timing is shown as if it were the input's.
            list->setCurrentIndex(-1);
        } else {
            // The list only shows what the switcher detected, so a timing it does not hold (an
            // input reports no refresh rate) is shown as it came rather than as "noinput".
            if (list->findText(*reported) < 0)
                list->addItem(*reported);
            list->setCurrentText(*reported);
        }
        list->setEnabled(false);
        return;
    }

    setTitle(tr("Output %1").arg(outputPort));
    // An output whose timing is unknown or not in the list shows none rather than the first entry
    // as if it were current.
    list->setCurrentIndex(list->findText(state->outputResolutions().value(outputPort)));
    shownIndex = list->currentIndex();
    this->outputPort = outputPort;
}

ResolutionSetDialog::~ResolutionSetDialog() = default;

void ResolutionSetDialog::sendTiming()
{
    // Activation is the operator's choice, also of the entry already shown; selecting by program
    // sends nothing.
    QComboBox* list = ui->comBoxResolution;
    if (!CommandGate::allows(list)) {
        // The list shows the timing last sent, not one the switcher never got.
        const QSignalBlocker blocker(list);
        list->setCurrentIndex(shownIndex);
        return;
    }
    shownIndex = list->currentIndex();
    session->link()->setOutputTiming(outputPort, list->currentText());
    ui->sentLabel->setText(tr("Sent to the switcher: %1").arg(list->currentText()));
}

void ResolutionSetDialog::setTitle(const QString& title)
{
    ui->resolutionlb->setText(title);
    setWindowTitle(title);
}

void ResolutionSetDialog::on_btnClose_clicked()
{
    reject();
}

void ResolutionSetDialog::on_btnApply_clicked()
{
    accept();
}
