#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, builds a release tree in
# build-package/ and writes build-package/quibo_<version>_<arch>.deb.
# Install it with: sudo apt install ./build-package/quibo_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIBO_TESTS=OFF -DQUIBO_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build build-package --target quibo -j "$(nproc)"
(cd build-package && cpack >/dev/null)
echo "package: $(ls build-package/quibo_*.deb)"
