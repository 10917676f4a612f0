#!/usr/bin/env bash
# Tries QVKControl against the switcher simulator on loopback: checks that there is a display,
# installs and builds the program, prepares run/demo/, starts the simulator there, runs the program
# in the foreground and stops the simulator when the program exits.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QVK_BUILD_DIR:-$root/build}
demo=$root/run/demo
# The simulator's address: the demo never talks to anything but this loopback address.
host=127.0.0.1
port=5000

# The window needs a display: said before anything is installed or built, not after.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MSG'
error: the demo opens a window, but there is no display (neither DISPLAY nor WAYLAND_DISPLAY is
set). Run it from a desktop session, or on a machine without one under a virtual display:
    sudo apt-get install xvfb xauth
    xvfb-run -a scripts/run-demo.sh
(nothing is shown then; the program and the simulator run as they would on a desktop).
MSG
    exit 1
fi

"$root/scripts/install-deps.sh"
# Only what the demo runs, so that a test under construction never keeps the demo from starting.
QVK_BUILD_TARGETS="QVKControl switcher-sim" "$root/scripts/build.sh" "$build"

# The program looks for config.ini and project.db beside its executable, so it runs from a copy in
# the demo folder; the accounts and port names of earlier demo runs stay there.
mkdir -p "$demo/uploads"
cp -f "$build/app/QVKControl" "$build/tools/switcher-sim/switcher-sim" "$demo/"

# Point the program at the simulator, keeping the other settings (language, last user) of earlier
# runs. Both keys are written: a missing one would fall back to the switcher's factory address.
config=$demo/config.ini
kept=
if [ -f "$config" ]; then
    kept=$(awk '/^\[/ { skip = ($0 == "[NetWork]") } !skip' "$config")
fi
{
    [ -n "$kept" ] && printf '%s\n\n' "$kept"
    printf '[NetWork]\nIp=%s\nPort=%s\n' "$host" "$port"
} > "$config.new"
mv -f "$config.new" "$config"

"$demo/switcher-sim" --address "$host" --port "$port" --store-dir "$demo/uploads" \
    > "$demo/switcher-sim.log" 2>&1 &
sim=$!
stop_simulator() {
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
}
trap stop_simulator EXIT

sleep 1
if ! kill -0 "$sim" 2>/dev/null; then
    echo "error: the simulator did not start (is port $port or 6666 in use?):" >&2
    cat "$demo/switcher-sim.log" >&2
    exit 1
fi

password=$(sed -n 's/^QVK_INITIAL_ADMIN_PASSWORD:[A-Z]*=//p' "$build/CMakeCache.txt")
cat <<MSG
Simulator listening on $host:$port (log: run/demo/switcher-sim.log).
Log in as user ADMIN with the password ${password:-quolt482} (the initial password of a new
run/demo/project.db; an existing one keeps its accounts).
MSG

cd "$demo"
status=0
./QVKControl || status=$?
exit "$status"
