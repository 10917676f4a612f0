// The workload a benchmark program runs: the full one, whose figures are reported, or with
// --smoke on its command line a tiny one, run once by the test suite so that a benchmark that no
// longer works fails there. A smoke run's figures mean nothing.
#pragma once

class BenchWorkload
{
public:
    // Exit status of a benchmark that cannot run on this machine (a missing facility); the test
    // suite counts it as skipped.
    static constexpr int Unavailable = 77;

    // Reads the command line before the application object sees it; --smoke stays in argv, where
    // Qt passes it over.
    BenchWorkload(int argc, char* argv[]);

    bool isSmoke() const { return smoke; }
    // full in a full run, tiny in a smoke run.
    int size(int full, int tiny) const { return smoke ? tiny : full; }

private:
    bool smoke = false;
};
