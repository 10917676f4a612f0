// The simulator's timestamped console log.
#include "SimulatorLog.h"

#include <QDateTime>
#include <QTextStream>

#include <cstdio>

bool SimulatorLog::quiet = false;

namespace {

void writeLine(FILE* stream, const QString& text)
{
    QTextStream out(stream);
    out << QDateTime::currentDateTime().toString("hh:mm:ss.zzz") << "  " << text << '\n';
    // Line by line, so that whoever reads the pipe (an operator, a test fixture) sees each event
    // as it happens.
    out.flush();
}

} // namespace

void SimulatorLog::setQuiet(bool on)
{
    quiet = on;
}

void SimulatorLog::traffic(const QString& text)
{
    if (!quiet) {
        writeLine(stdout, text);
    }
}

void SimulatorLog::always(const QString& text)
{
    writeLine(stdout, text);
}

void SimulatorLog::error(const QString& text)
{
    writeLine(stderr, text);
}
