// One share of a test program's functions.
#include "TestShard.h"

#include <QMetaMethod>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>

namespace {

// What QTest runs as a test function: a private slot without parameters that is neither a data
// function nor one of the four it calls around the others.
bool isTestFunction(const QMetaMethod& method)
{
    static const QList<QByteArray> around{"initTestCase", "cleanupTestCase", "init", "cleanup"};
    const QByteArray name = method.name();
    return method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private &&
           method.parameterCount() == 0 && !name.endsWith("_data") && !around.contains(name);
}

int runShare = 0;

} // namespace

int TestShard::share()
{
    return runShare;
}

QStringList TestShard::arguments(int argc, char* argv[], const QMetaObject* test)
{
    QStringList arguments;
    int share = 0;
    int shares = 0;
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("-shard") && i + 1 < argc) {
            const QStringList parts = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char('/'));
            share = parts.value(0).toInt();
            shares = parts.value(1).toInt();
            if (shares < 1 || share < 1 || share > shares) {
                std::fprintf(stderr, "-shard takes k/n with 1 <= k <= n\n");
                std::exit(2);
            }
            continue;
        }
        arguments.append(argument);
    }
    runShare = share;
    if (shares == 0)
        return arguments;
    int index = 0;
    for (int m = test->methodOffset(); m < test->methodCount(); ++m) {
        const QMetaMethod method = test->method(m);
        if (isTestFunction(method) && index++ % shares == share - 1)
            arguments.append(QString::fromLatin1(method.name()));
    }
    return arguments;
}
