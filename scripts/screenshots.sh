#!/usr/bin/env bash
# Pictures of the login, connection settings and user management dialogs, of every main-window
# tab, of every context menu and of the per-port dialogs, of a refused network setting, of the
# caption and OSD dialogs with an upload each, of the device list with three switchers, its add
# dialog with a refusal and its removal question, of the routes' pending, confirmed and not-taken
# marks, of a switcher that does not answer and of the overview page on its own, in both
# languages, taken under Xvfb against the simulator on 127.0.0.1 (or the loopback address in
# QVK_SCREENSHOT_HOST) and two more on 127.0.0.2 and 127.0.0.3; written to screenshots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QVK_SCREENSHOT_BUILD_DIR:-$root/build-screenshots}
out=$root/screenshots
port=5000
host=${QVK_SCREENSHOT_HOST:-127.0.0.1}
# Two more switchers for the tally pictures: one answers late and refuses routes to output 2, one
# never answers.
late=${QVK_SCREENSHOT_LATE_HOST:-127.0.0.2}
silent=${QVK_SCREENSHOT_SILENT_HOST:-127.0.0.3}

cmake -S "$root/tools/screenshots" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target Screenshots switcher-sim
mkdir -p "$out"

"$root/scripts/loopback-only.sh" bash -c '
    set -euo pipefail
    build=$1 out=$2 port=$3 host=$4 late=$5 silent=$6
    sim_out=$(mktemp)
    # The pictured uploads land in a folder of its own, not in the working folder.
    uploads=$(mktemp -d)
    sim=$build/qvk/tools/switcher-sim/switcher-sim
    "$sim" --address "$host" --port "$port" --store-dir "$uploads" --quiet >"$sim_out" 2>&1 &
    sims=$!
    "$sim" --address "$late" --port "$port" --store-dir "$uploads" --quiet --reply-delay 1500 \
        --ignore-routes-to 2 >/dev/null 2>&1 &
    sims="$sims $!"
    "$sim" --address "$silent" --port "$port" --store-dir "$uploads" --quiet --silent >/dev/null 2>&1 &
    sims="$sims $!"
    trap "kill $sims 2>/dev/null || true; rm -rf $sim_out $uploads" EXIT
    for _ in $(seq 100); do grep -q listening "$sim_out" && break; sleep 0.05; done
    for language in 0 1; do
        app=$(mktemp -d)
        printf "[NetWork]\nIp=%s\nPort=%s\n[User]\nUsername=ADMIN\n[Language]\nlanguage=%s\n" \
            "$host" "$port" "$language" >"$app/config.ini"
        QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
            "$build/Screenshots" "$out" "$app" "$language" "$late" "$silent"
        rm -rf "$app"
    done
' bash "$build" "$out" "$port" "$host" "$late" "$silent"
