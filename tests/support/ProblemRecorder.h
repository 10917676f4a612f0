// Stands in for the application's presenter of store problems and keeps what it was given.
#pragma once

#include <QStringList>

#include <memory>

class ProblemRecorder
{
public:
    // Installs itself, which also starts a fresh record of what the operator was told.
    ProblemRecorder();
    ~ProblemRecorder();

    // Each as "title|text", in the order presented. Presentations come by posted events, so
    // this lets those run first.
    QStringList shown() const;

private:
    std::shared_ptr<QStringList> messages;
};
