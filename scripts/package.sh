#!/usr/bin/env bash
# Builds the Debian package build-package/tivlan_VERSION_ARCH.deb: the window, tivlan-cli and the
# printer stand-in in /usr/bin, with the desktop entry, icons, AppStream metainfo and manual pages
# (cmake/install.cmake says what goes in). CPack's DEB generator makes it from the same install rules
# as `cmake --install`; dpkg-shlibdeps computes its dependencies from the programs.
#   scripts/package.sh         prints the package's path as the last line
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-package
build=$out/build

"$root/scripts/install-deps.sh"

# TIVLAN_PACKAGED: the programs' texts name only what the package installs.
# Debian's own build flags (optimisation, hardening, reproducible paths), and only those: the build
# type "None" adds none of CMake's.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DTIVLAN_BENCH=OFF \
  -DTIVLAN_PACKAGED=ON >/dev/null
# The programs and the files made from share/; the tests are not part of the package.
cmake --build "$build" -j"$(nproc)" --target tivlan tivlan-cli tivlan-printer-sim tivlan_share_files

rm -f "$out"/tivlan_*.deb
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || {
  cat "$out/cpack.log" >&2
  exit 1
}
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/tivlan_*.deb)
echo "$deb"
