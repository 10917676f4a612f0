// One of everything a device keeps of its own, tagged, and what of it is there.
#include "DeviceKeepings.h"

#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "RoutingPreset.h"

// Writes one tagged entry to each of three per-device stores and reads the same three back as one
// string. Storing stops at the first failure, so false can leave earlier entries behind.
bool DeviceKeepings::give(int device, const QString& tag)
{
    return PresetStore(device).create(tag, RoutingPreset()) == PresetStore::Result::Done &&
           PortNameStore(device).setPortName(1, tag, VideoInputName) &&
           OutputLockStore(device).lock({RoutingLevel::Video, 1}, tag) == OutputLockStore::Result::Done;
}

QString DeviceKeepings::of(int device)
{
    const QList<PresetStore::Entry> entries = PresetStore(device).list();
    // The three-argument arg() substitutes in one pass, so a tag containing "%2" is not expanded
    // again.
    return QStringLiteral("%1 %2 %3")
        .arg(
            entries.isEmpty() ? QString() : entries.first().name,
            PortNameStore(device).portNames(VideoInputName).value(1),
            OutputLockStore(device).lockOf({RoutingLevel::Video, 1}).value_or(OutputLockStore::Lock()).owner);
}
