// Saves a picture of the login, connection settings and user management dialogs, of the
// reminder after a login with ADMIN's initial password and of every tab of the main window,
// linked to a running switcher, for one interface language.
// Usage: Screenshots <output dir> <application dir> <language 0|1>
#include "AccountsStore.h"
#include "AppPaths.h"
#include "ConfigStore.h"
#include "LogHandler.h"
#include "Widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

QString outputDir;
QString suffix;

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void save(QWidget* window, const QString& name)
{
    const QString path = QStringLiteral("%1/%2-%3.png").arg(outputDir, name, suffix);
    if (!window->grab().save(path))
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void click(QWidget* parent, const char* name)
{
    if (auto* button = parent->findChild<QAbstractButton*>(QLatin1String(name)))
        button->click();
}

// Runs action on the next modal dialog of that class, from inside its own event loop.
void whenModal(const char* className, std::function<void(QDialog*)> action)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, className, action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->inherits(className))
            return;
        poll->stop();
        poll->deleteLater();
        // Let the dialog paint once before it is pictured.
        QTimer::singleShot(300, dialog, [dialog, action] { action(dialog); });
    });
    poll->start(20);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: Screenshots <output dir> <application dir> <language 0|1>\n");
        return 2;
    }
    outputDir = QString::fromLocal8Bit(argv[1]);
    const QString appDir = QString::fromLocal8Bit(argv[2]);
    suffix = QString::fromLatin1(argv[3]) == QLatin1String("0") ? QStringLiteral("zh") : QStringLiteral("en");
    AppPaths::setApplicationDir(appDir);
    QDir::setCurrent(appDir);
    QDir().mkpath(QStringLiteral("log"));
    qInstallMessageHandler(LogHandler::handleMessage);
    ConfigStore::instance()->setLanguage(QString::fromLatin1(argv[3]).toInt());
    {
        AccountsStore accounts;
        accounts.loginMode();
        accounts.setLoginMode(0);
    }

    whenModal("LoginDialog", [](QDialog* login) {
        save(login, QStringLiteral("login"));
        whenModal("LoginSettingDialog", [login](QDialog* settings) {
            save(settings, QStringLiteral("connection-settings"));
            click(settings, "btnClose");
            QTimer::singleShot(300, login, [login] {
                login->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))
                    ->setText(QStringLiteral(QVK_INITIAL_ADMIN_PASSWORD));
                whenModal("MsgDlg", [](QDialog* reminder) {
                    save(reminder, QStringLiteral("initial-password-reminder"));
                    click(reminder, "btnOk");
                });
                click(login, "btnLogin");
                // The check takes a while on its worker thread; meanwhile the dialog looks busy.
                QTimer::singleShot(200, login, [login] { save(login, QStringLiteral("login-checking")); });
            });
        });
        click(login, "settingBtn");
    });

    Widget window;
    if (window.loginCancelled())
        return 1;
    // The switcher's answers to the refresh queries fill the tables.
    wait(1500);
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    const QStringList names{QStringLiteral("video"),    QStringLiteral("joint"),   QStringLiteral("audio"),
                            QStringLiteral("infrared"), QStringLiteral("setting"), QStringLiteral("about")};
    for (int tab = 0; tab < names.size(); ++tab) {
        tabs->setCurrentIndex(tab);
        wait(300);
        save(&window, names.at(tab));
    }

    whenModal("Usermanagerdialog", [](QDialog* users) {
        save(users, QStringLiteral("user-management"));
        auto* table = users->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        const QRect admin = table->visualRect(table->model()->index(0, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, admin.center());
        click(users, "btnEdit");
        QTimer::singleShot(300, users, [users] {
            save(users, QStringLiteral("user-management-edit"));
            click(users, "btnClose");
        });
    });
    tabs->setCurrentIndex(4);
    wait(300);
    click(&window, "usermanageBtn");
    return 0;
}
