// The About tab: the program's version and the switcher's model and firmware versions.
#pragma once

#include <QWidget>

#include <memory>

class DoviruState;

namespace Ui {
class AboutPage;
}

class AboutPage : public QWidget
{
    Q_OBJECT

public:
    // Shows the state's versions as they change.
    explicit AboutPage(const DoviruState* state, QWidget* parent = nullptr);
    // Shows another device's versions from now on.
    void follow(const DoviruState* followed);
    ~AboutPage() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showVersions();

    std::unique_ptr<Ui::AboutPage> ui;
    const DoviruState* state;
};
