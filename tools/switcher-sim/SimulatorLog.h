// The simulator's timestamped console log: traffic and state changes on stdout, errors on stderr.
#pragma once

#include <QString>

class SimulatorLog
{
public:
    // Quiet mode keeps only the start-up line and errors, so that long uploads do not flood
    // the console.
    static void setQuiet(bool quiet);

    static void traffic(const QString& text);
    static void always(const QString& text);
    static void error(const QString& text);

private:
    static bool quiet;
};
