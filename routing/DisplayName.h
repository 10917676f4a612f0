// The rule every name an operator gives (a port's, a preset's) follows: what it shows is what it holds.
#pragma once

#include <QCoreApplication>
#include <QString>

class DisplayName
{
    Q_DECLARE_TR_FUNCTIONS(DisplayName)

public:
    // Why the name cannot be taken, in the operator's words; empty when it can. Control characters
    // (escape, bell, line breaks, tabs) and the marks that turn text direction around would make
    // a name show, or log, as something other than it is; every other character is taken.
    static QString problem(const QString& name);
    // The name as the views show it: every character problem() refuses written as "<U+001B>", so
    // that a stored name from before the rule shows what it holds; the name itself stays as stored.
    static QString shown(const QString& name);
};
