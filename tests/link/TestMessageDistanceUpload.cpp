// File uploads over port 6666: chunks paced by the switcher's replies, the closing handshake, failures.
#include "LogRecorder.h"
#include "MessageDistance.h"
#include "ScriptedPeer.h"

#include <QtTest>

class TestMessageDistanceUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() {}
};

QTEST_GUILESS_MAIN(TestMessageDistanceUpload)
#include "TestMessageDistanceUpload.moc"
