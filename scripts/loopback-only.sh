#!/usr/bin/env bash
# Runs a command in a fresh network namespace that holds only loopback, so that nothing it
# starts can reach a real address.
set -euo pipefail
inner='ip link set lo up && exec "$@"'
if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
    exec unshare --net -- bash -c "$inner" bash "$@"
elif unshare -rn true 2>/dev/null; then
    exec unshare -rn -- bash -c "$inner" bash "$@"
fi
cat >&2 <<'MSG'
###########################################################################
#  WARNING: no network namespace could be created (unshare --net / -rn).  #
#  The command runs WITH the host network. The tests only use 127.x       #
#  addresses, but nothing enforces that on this machine.                  #
###########################################################################
MSG
exec "$@"
