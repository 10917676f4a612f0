#!/usr/bin/env bash
# Brings both translation catalogues up to date with the source texts of app/, routing/, link/,
# store/ and ui/ (code and forms): new texts appear as unfinished for translating in Qt Linguist,
# existing translations stay. Texts not (or no longer) in the sources are kept, marked as vanished:
# a text translated ahead of its form, or one that comes back, keeps its translation.
# Usage: scripts/update-translations.sh [lupdate]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${1:-}
if [ -z "$lupdate" ]; then
    lupdate=$(command -v lupdate || true)
    [ -n "$lupdate" ] || [ ! -x /usr/lib/qt5/bin/lupdate ] || lupdate=/usr/lib/qt5/bin/lupdate
fi
[ -n "$lupdate" ] || { echo "error: lupdate not found (Debian package qttools5-dev-tools)" >&2; exit 1; }

cd "$root"
"$lupdate" app routing link store ui \
    -ts resources/translations/qvkcontrol_zh.ts resources/translations/qvkcontrol_en.ts \
    -locations none
