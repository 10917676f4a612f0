// The routing presets of project.db: each kept under a unique name with the time it was saved.
#pragma once

#include "RoutingPreset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class PresetStore
{
    Q_DECLARE_TR_FUNCTIONS(PresetStore)

public:
    struct Entry
    {
        QString name;
        QDateTime savedAt; // UTC
    };

    enum class Result
    {
        Done,
        BadName,      // empty once trimmed, or too long (RoutingPreset::nameProblem)
        NameTaken,    // another preset has the name
        NoSuchPreset, // no preset has the name
        Failed        // project.db did not take the change
    };

    // Creates the table when the database has none; everything else in it stays as it is.
    PresetStore();

    // Every preset, ordered by name.
    QList<Entry> list();
    bool contains(const QString& name);

    // Names are trimmed first. create refuses a name in use; replace keeps the preset under the
    // name whether or not one was kept there, with a new saved time.
    Result create(const QString& name, const RoutingPreset& preset);
    Result replace(const QString& name, const RoutingPreset& preset);
    // The saved time stays.
    Result rename(const QString& from, const QString& to);
    Result remove(const QString& name);

    // The preset kept under name; none, with the reason in *problem, when there is none or its
    // row no longer reads as a sound preset.
    std::optional<RoutingPreset> load(const QString& name, QString* problem);

    // The operator's text of a result other than Done.
    static QString describe(Result result, const QString& name);

private:
    Result store(const QString& name, const RoutingPreset& preset, bool replaceExisting);
};
