#!/usr/bin/env bash
# Builds the Debian package build-package/tivlan_VERSION_ARCH.deb: the window, tivlan-cli and the
# printer stand-in in /usr/bin, with the desktop entry, icons, AppStream metainfo and manual pages
# (cmake/install.cmake says what goes in). CPack's DEB generator makes it from the same install rules
# as `cmake --install`; dpkg-shlibdeps computes its dependencies from the programs.
# Then the Ansible collection tivlan.printer (ansible/), twice: build-package/tivlan-printer-X.Y.Z.tar.gz
# as `ansible-galaxy collection build` makes it, and build-package/tivlan-ansible_VERSION_all.deb, which
# installs that collection on ansible-core's default collections path.
#   scripts/package.sh         prints the three files' paths, the main package's last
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
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target tivlan tivlan-cli tivlan-printer-sim tivlan_share_files

rm -f "$out"/tivlan_*.deb
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || {
  cat "$out/cpack.log" >&2
  exit 1
}
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/tivlan_*.deb)

# --- the Ansible collection ---------------------------------------------------------------------
version=$(dpkg-deb -f "$deb" Version)
# The project's version in SemVer form, the only form ansible-galaxy installs: 5.00 is 5.0.0.
semver="${version%%.*}.$((10#${version#*.})).0"
galaxy_version=$(sed -n 's/^version: *//p' "$root/ansible/galaxy.yml")
if [[ $galaxy_version != "$semver" ]]; then
  echo "ansible/galaxy.yml says version $galaxy_version; the project's version $version is $semver" >&2
  exit 1
fi
stage=$out/ansible
rm -rf "$stage" "$out"/tivlan-printer-*.tar.gz "$out"/tivlan-ansible_*.deb
mkdir -p "$stage/collection"
# The collection's files alone (no byte code a test run left behind).
cp -a "$root/ansible/." "$stage/collection/"
find "$stage/collection" -name __pycache__ -prune -exec rm -rf {} +
ansible-galaxy collection build "$stage/collection" --output-path "$out" >"$stage/galaxy.log" 2>&1 || {
  cat "$stage/galaxy.log" >&2
  exit 1
}
tarball=$out/tivlan-printer-$semver.tar.gz
[[ -f $tarball ]] || { echo "ansible-galaxy made no $tarball" >&2; exit 1; }

# The Debian package: the collection as ansible-galaxy installs it (the built tarball unpacked), under
# /usr/share/ansible/collections, where ansible-core looks by default.
pkg=tivlan-ansible
tree=$stage/deb
collection_dir=$tree/usr/share/ansible/collections/ansible_collections/tivlan/printer
mkdir -p "$collection_dir" "$tree/usr/share/doc/$pkg" "$tree/DEBIAN"
tar -xzf "$tarball" -C "$collection_dir" --no-same-owner
cp "$build/generated/share/doc/copyright" "$tree/usr/share/doc/$pkg/copyright"
gzip -9nc "$build/generated/share/ansible/changelog" >"$tree/usr/share/doc/$pkg/changelog.gz"
# The collection's read-me describes the folder it is in, as every installed collection's does.
mkdir -p "$tree/usr/share/lintian/overrides"
echo "$pkg: package-contains-documentation-outside-usr-share-doc" \
  "[${collection_dir#"$tree/"}/README.md]" >"$tree/usr/share/lintian/overrides/$pkg"
find "$tree" -type d -exec chmod 0755 {} +
find "$tree" -type f -exec chmod 0644 {} +
(cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
chmod 0644 "$tree/DEBIAN/md5sums"
cat >"$tree/DEBIAN/control" <<CONTROL
Package: $pkg
Version: $version
Architecture: all
Maintainer: $(dpkg-deb -f "$deb" Maintainer)
Installed-Size: $(du -sk --exclude=DEBIAN "$tree" | cut -f1)
Recommends: ansible-core
Suggests: tivlan
Section: admin
Priority: optional
Homepage: $(dpkg-deb -f "$deb" Homepage)
Description: Ansible collection for receipt headers of fiscal printers
 The collection tivlan.printer programs the receipt header of the fiscal
 receipt printers of a chain of shops from one controller. Its module
 tivlan.printer.header makes a printer hold eight header lines, writing only
 the lines that differ (check mode, diff mode, backups); tivlan.printer.status
 reports each printer's status flags.
 .
 This package goes on the controller. The modules run tivlan-cli on every
 managed host, which needs the package tivlan.
CONTROL
chmod 0644 "$tree/DEBIAN/control"
# Python's byte code, which ansible-doc or a module run as root writes beside the collection's files
# (e.g. a doc fragment's __pycache__), goes with the package, as that of Debian's Python packages does.
cat >"$tree/DEBIAN/prerm" <<PRERM
#!/bin/sh
set -e
find /${collection_dir#"$tree/"} -depth -type d -name __pycache__ -exec rm -rf {} +
PRERM
chmod 0755 "$tree/DEBIAN/prerm"
ansible_deb=$out/${pkg}_${version}_all.deb
dpkg-deb --root-owner-group -Zxz --build "$tree" "$ansible_deb" >/dev/null
echo "$tarball"
echo "$ansible_deb"
echo "$deb"
