// The About tab: the program's version and the switcher's model and firmware versions.
#include "AboutPage.h"
#include "ui_AboutPage.h"

#include "DoviruState.h"

#include <QEvent>

namespace {

const QString softwareVersion = QStringLiteral("V1.0.2(20231215)");

} // namespace

AboutPage::AboutPage(const DoviruState* state, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AboutPage>()), state(state)
{
    ui->setupUi(this);
    // Until the switcher's first version report the form's own texts stay.
    connect(state, &DoviruState::versionsChangedSig, this, &AboutPage::showVersions);
}

AboutPage::~AboutPage() = default;

void AboutPage::follow(const DoviruState* followed)
{
    if (followed == state)
        return;
    disconnect(state, nullptr, this, nullptr);
    state = followed;
    connect(state, &DoviruState::versionsChangedSig, this, &AboutPage::showVersions);
    // The form's texts until this switcher has reported its versions, as at the start.
    ui->retranslateUi(this);
    if (!state->mcuVersionText().isEmpty() || !state->fpgaVersionText().isEmpty())
        showVersions();
}

void AboutPage::showVersions()
{
    ui->deviceMCU_label->setText(state->mcuVersionText());
    ui->deviceFPGA_label->setText(state->fpgaVersionText());
    ui->softwareLabel->setText(softwareVersion);
    ui->deviceModel_label->setText(state->modelText());
}

void AboutPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The form's texts come back with the translation; the versions go over them again.
        ui->retranslateUi(this);
        showVersions();
    }
    QWidget::changeEvent(event);
}
