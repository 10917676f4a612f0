// One share of a test program's functions, so that CTest runs the shares of a long program side
// by side (qvk_add_test's SHARDS). `-shard k/n` on the command line runs initTestCase, every n-th
// test function from the k-th on, in their declared order, and cleanupTestCase; without it the
// program runs whole, as QTEST_MAIN's does.
#pragma once

#include <QStringList>

struct QMetaObject;

class TestShard
{
public:
    // The command line for QTest::qExec: argv without the -shard option, followed by the names of
    // the share's functions.
    static QStringList arguments(int argc, char* argv[], const QMetaObject* test);
    // The share this program runs (k of -shard k/n), 0 when it runs whole; known once arguments()
    // has read the command line. Shares that listen give each share addresses of its own with it.
    static int share();
};

// QTEST_MAIN for a widget test whose functions can be run in shares.
#define QVK_TEST_MAIN_SHARDED(TestObject)                                                                    \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, TestShard::arguments(argc, argv, tc.metaObject()));                         \
    }

// QTEST_GUILESS_MAIN for a test whose functions can be run in shares.
#define QVK_TEST_GUILESS_MAIN_SHARDED(TestObject)                                                            \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        QCoreApplication app(argc, argv);                                                                    \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, TestShard::arguments(argc, argv, tc.metaObject()));                         \
    }
