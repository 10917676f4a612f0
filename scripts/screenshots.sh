#!/usr/bin/env bash
# Pictures of the login, connection settings and user management dialogs, of every main-window
# tab, of every context menu and of the per-port dialogs, of the caption and OSD dialogs with an
# upload each, in both languages, taken under Xvfb
# against the simulator on 127.0.0.1 (or the loopback address in QVK_SCREENSHOT_HOST); written to
# screenshots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QVK_SCREENSHOT_BUILD_DIR:-$root/build-screenshots}
out=$root/screenshots
port=5000
host=${QVK_SCREENSHOT_HOST:-127.0.0.1}

cmake -S "$root/tools/screenshots" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target Screenshots switcher-sim
mkdir -p "$out"

"$root/scripts/loopback-only.sh" bash -c '
    set -euo pipefail
    build=$1 out=$2 port=$3 host=$4
    sim_out=$(mktemp)
    # The pictured uploads land in a folder of its own, not in the working folder.
    uploads=$(mktemp -d)
    "$build/qvk/tools/switcher-sim/switcher-sim" --address "$host" --port "$port" --store-dir "$uploads" \
        --quiet >"$sim_out" 2>&1 &
    sim=$!
    trap "kill $sim 2>/dev/null || true; rm -rf $sim_out $uploads" EXIT
    for _ in $(seq 100); do grep -q listening "$sim_out" && break; sleep 0.05; done
    for language in 0 1; do
        app=$(mktemp -d)
        printf "[NetWork]\nIp=%s\nPort=%s\n[User]\nUsername=ADMIN\n[Language]\nlanguage=%s\n" \
            "$host" "$port" "$language" >"$app/config.ini"
        QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
            "$build/Screenshots" "$out" "$app" "$language"
        rm -rf "$app"
    done
' bash "$build" "$out" "$port" "$host"
