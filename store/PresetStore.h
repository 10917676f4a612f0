// The routing presets of one switcher in project.db: each kept under a name unique for that
// switcher, with the time it was saved.
#pragma once

#include "DeviceStore.h"
#include "RoutingPreset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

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

    // The first switcher's presets live in the table every build has kept them in; another
    // device's in a table of their own, keyed by device, so that an older build still reads the
    // first one's as they are. Creates the table when the database has none; everything else in
    // it stays as it is.
    explicit PresetStore(int device = DeviceStore::FirstDevice);

    int device() const { return deviceId; }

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

    // The preset kept under name, for a recall on targetDevice, which reports the model
    // targetNineOutputs: a preset of another device is refused, with the reason, when that
    // device's model differs from the one the preset was taken on. This device's own presets
    // recall on either model, as load() and RoutingPreset::recallPlan() say.
    std::optional<RoutingPreset> loadFor(const QString& name, int targetDevice, bool targetNineOutputs,
                                         QString* problem);

    // The operator's text of a result other than Done.
    static QString describe(Result result, const QString& name);

private:
    // This device's rows: the table, and the condition and values that pick them.
    QString table() const;
    QString mine(const QString& condition = QString()) const;
    QVariantList keyed(QVariantList values) const;
    Result store(const QString& name, const RoutingPreset& preset, bool replaceExisting);

    int deviceId;
};
