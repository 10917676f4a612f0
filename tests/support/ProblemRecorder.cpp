// Stands in for the application's presenter of store problems and keeps what it was given.
#include "ProblemRecorder.h"

#include "StoreProblems.h"

#include <QCoreApplication>

ProblemRecorder::ProblemRecorder() : messages(std::make_shared<QStringList>())
{
    // Shared with the presenter: a presentation still posted may arrive after the recorder is gone.
    std::shared_ptr<QStringList> target = messages;
    StoreProblems::setPresenter([target](const QString& title, const QString& text) {
        target->append(title + QLatin1Char('|') + text);
    });
}

ProblemRecorder::~ProblemRecorder()
{
    StoreProblems::setPresenter(nullptr);
}

QStringList ProblemRecorder::shown() const
{
    // Events posted while the queue is processed wait for the next round: config.ini's write
    // check runs one round after the change and posts its presentation for the round after that.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    return *messages;
}
