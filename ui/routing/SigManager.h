// Process-wide hub for notifications between windows that do not know each other.
#pragma once

#include <QObject>

class SigManager : public QObject
{
    Q_OBJECT

public:
    static SigManager* instance();

signals:
    void Sig_RenameInputSignals(int inPut);
    void Sig_RenameInputAudioSignals(int inPut);
    void Sig_RenameInputHDMIAudioSignals(int input);

private:
    SigManager() = default;
};
