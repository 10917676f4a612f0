// Operator-given port names of one switcher in project.db. The store is the one owner of the names
// the program shows: the views ask it and follow its change signal.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>

enum PortNameKind
{
    VideoInputName = 0,
    OutputName = 1, // video outputs, and the HDMI-embedded audio that leaves through them
    AudioInputName = 2,
    // Numbered apart: every other kind, 3 included, stands for the video outputs, as stored
    // callers have it.
    AudioOutputName = 10,
    InfraredOutputName = 11
};

class PortNameStore : public QObject
{
    Q_OBJECT

public:
    // The first switcher's names, one table per kind of port as every build has kept them.
    explicit PortNameStore(QObject* parent = nullptr);
    // Another device's names live in a table of their own, keyed by device, so that the tables
    // above stay the first device's as an older build reads them. Creates the tables that are
    // missing and takes the stored names.
    explicit PortNameStore(int device, QObject* parent = nullptr);

    int device() const { return deviceId; }

    // Stores the name and announces it. The name is in force from then on even where the database
    // refused it (false; the store's problem report has told the operator), until the next start.
    bool setPortName(int port, const QString& name, int kind);
    bool setAudioOutputName(int port, const QString& name);
    bool setIrOutputName(int port, const QString& name);

    // What project.db holds for that kind; kinds other than the five read the video outputs.
    QMap<int, QString> portNames(int kind);
    QMap<int, QString> audioOutputNames();
    QMap<int, QString> irOutputNames();

    // The names ports 1 to count of that kind show: the operator's, or the default name ("Input %1",
    // "Audio %1", "Output %1") where there is none.
    QMap<int, QString> namesInForce(int kind, int count) const;
    QString nameInForce(int kind, int port) const;

signals:
    void portNameChangedSig(int kind, int port, const QString& name);

private:
    bool writeName(int kind, int port, const QString& name);

    int deviceId;
    // The names given, by kind, as taken at the start and changed since.
    QMap<int, QMap<int, QString>> given;
};
