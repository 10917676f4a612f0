// One command line of the automation protocol, and the parser that reads it.
#pragma once

#include "RoutingLevel.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

#include <optional>

enum class AutomationVerb
{
    Hello,
    GetLink,
    GetRoutes,
    GetNames,
    Route,
    Salvo,
    Presets,
    Recall,
    Lock,
    Unlock,
    Watch,
    Devices,
    Quit
};

struct AutomationAddress;
struct AutomationParse;

struct AutomationCommand
{
    AutomationVerb verb = AutomationVerb::Quit;
    QString token;                            // Hello: as sent
    RoutingLevel level = RoutingLevel::Video; // GetRoutes, GetNames, Route, Salvo, Lock, Unlock
    bool inputs = false;                      // GetNames: the inputs, else the outputs
    bool allOutputs = false;                  // Route to ALL
    int output = 0;                           // 1 to the output count; on hdmi the HDMI audio of output n
    int source = 0;                           // 0 clears; 1-8, and 101-108 on the audio levels
    QVector<QPair<int, int>> salvo;           // output, source, in the order given
    QString name;                             // Recall

    static constexpr int MaxLineBytes = 4096;
    static constexpr int MalformedCode = 400;

    bool operator==(const AutomationCommand& other) const;

    // A line without its LF (a CR before it is ignored); the outputs run from 1 to outputCount.
    // A pure function of its input, fuzzed.
    static AutomationParse parse(const QByteArray& line, int outputCount);
    // The device prefix of a line, @"<device name>" and a blank, taken off before parse(). A pure
    // function of its input, fuzzed.
    static AutomationAddress address(const QByteArray& line);
    // A name in double quotes, with " and \ escaped and control characters (a line break) as blanks.
    static QString quote(const QString& name);
};

struct AutomationParse
{
    std::optional<AutomationCommand> command;
    int code = 0;  // 400 when there is no command
    QString error; // what is wrong, in plain words
};

struct AutomationAddress
{
    std::optional<QString> device; // none when the line has no prefix
    QByteArray rest;               // the line after the prefix; the whole line without one
    int code = 0;                  // 400 when the prefix is malformed
    QString error;
};
