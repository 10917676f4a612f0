// Prints what an account check and a statement cost: `name value unit` lines.
#include "AccountsStore.h"
#include "Database.h"
#include "DatabasePath.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

template <typename Step> double millisecondsPerRun(int runs, Step step)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        step();
    return timer.nsecsElapsed() / 1e6 / runs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestEnvironment env;
    AccountsStore store("bench-pass");

    std::printf("checkLogin_right %.1f ms\n",
                millisecondsPerRun(5, [&] { store.checkLogin("ADMIN", "bench-pass"); }));
    std::printf("checkLogin_wrong %.1f ms\n",
                millisecondsPerRun(5, [&] { store.checkLogin("ADMIN", "wrong"); }));
    std::printf("checkLogin_missing_account %.1f ms\n",
                millisecondsPerRun(5, [&] { store.checkLogin("nobody", "bench-pass"); }));
    std::printf("checkRememberedLogin %.2f ms\n", [&] {
        store.rememberLogin("ADMIN", "bench-pass");
        return millisecondsPerRun(50, [&] { store.checkRememberedLogin("ADMIN"); });
    }());
    std::printf("isRemember_statement %.2f ms\n", millisecondsPerRun(200, [&] { store.isRemember(); }));
    return 0;
}
