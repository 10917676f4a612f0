#!/usr/bin/env bash
# Builds the Debian package of QVKControl with CPack: QVKControl, switcher-sim, the menu entry, the
# icons and the documentation, in <build-dir>/package/qvkcontrol_<version>_<arch>.deb.
# Usage: scripts/package.sh [build-dir]
# Without a build folder: installs what building needs and makes a release build of the program
# alone in build-package/. With one: packages that build as it is (the test suite packages its own).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 1 ]; then
    build=$1
    cmake --build "$build" --target QVKControl switcher-sim
else
    build=$root/build-package
    "$root/scripts/install-deps.sh"
    QVK_BUILD_TARGETS="QVKControl switcher-sim" "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release \
        -DQVK_BUILD_TESTS=OFF -DQVK_BUILD_BENCH=OFF
fi
rm -f "$build"/package/*.deb
(cd "$build" && cpack -G DEB)
