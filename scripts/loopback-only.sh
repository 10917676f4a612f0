#!/usr/bin/env bash
# Runs a command in a fresh network namespace that holds only loopback, so that nothing it
# starts can reach a real address. Where no such namespace can be made it refuses, unless
# QVK_RUN_WITH_HOST_NETWORK=1 asks to run with the host's network all the same.
#   scripts/loopback-only.sh COMMAND...   # runs COMMAND in the namespace
#   scripts/loopback-only.sh --check      # only tells whether the namespace can be made
set -euo pipefail

how=""
if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
    how="unshare --net"
elif unshare -rn true 2>/dev/null; then
    how="unshare -rn"
fi

if [ -z "$how" ]; then
    if [ "${QVK_RUN_WITH_HOST_NETWORK:-}" = 1 ]; then
        echo "loopback-only.sh: no network namespace; running WITH the host's network, as QVK_RUN_WITH_HOST_NETWORK=1 asks" >&2
        [ "${1:-}" = "--check" ] && exit 0
        exec "$@"
    fi
    cat >&2 <<'MSG'
loopback-only.sh: cannot make a network namespace that holds only loopback, so nothing is run.
  As root it takes `unshare --net`; as another user `unshare -rn`, which needs user namespaces,
  and this machine (or the chroot or container this runs in) does not allow them.
  Run it as root (for example `sudo scripts/test.sh`), or enable user namespaces
  (`sysctl -w kernel.unprivileged_userns_clone=1` or `sysctl -w user.max_user_namespaces=15000`).
  On a machine that has no namespaces at all, QVK_RUN_WITH_HOST_NETWORK=1 runs the command with
  the host's network; the tests use only 127.x addresses, but then nothing enforces that.
MSG
    exit 3
fi

[ "${1:-}" = "--check" ] && exit 0
command -v ip >/dev/null || { echo "loopback-only.sh: needs ip (iproute2) to bring loopback up" >&2; exit 3; }
# shellcheck disable=SC2086 # the unshare flags are meant to split
exec $how -- bash -c 'ip link set lo up && exec "$@"' bash "$@"
