// Operator-given port names, one table per kind of port in project.db.
#pragma once

#include <QMap>
#include <QString>

enum PortNameKind
{
    VideoInputName = 0,
    OutputName = 1,
    AudioInputName = 2
};

class PortNameStore
{
public:
    PortNameStore();

    bool setPortName(int port, const QString& name, int kind);
    bool setAudioOutputName(int port, const QString& name);
    bool setIrOutputName(int port, const QString& name);

    QMap<int, QString> portNames(int kind);
    QMap<int, QString> audioOutputNames();
    QMap<int, QString> irOutputNames();
};
