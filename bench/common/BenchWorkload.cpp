// The workload a benchmark program runs.
#include "BenchWorkload.h"

#include <cstring>

BenchWorkload::BenchWorkload(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            smoke = true;
    }
}
