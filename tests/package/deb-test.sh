#!/usr/bin/env bash
# The Debian package as a user gets it. Builds it (scripts/package.sh), checks what is in it (lintian,
# desktop-file-validate, appstreamcli, the files and the version they show), installs it with
# `apt-get install ./tivlan_….deb` into a scratch Debian 12 root, runs the programs there — their
# version and licence, the window's help and what it says without a display, tivlan-cli against the
# installed printer stand-in, on a pseudo-terminal of the root's own — then removes the package and
# checks that nothing it installed is left. The licence (MIT) is checked in the copyright file and the
# metainfo. The Ansible collection goes the same way: its package (tivlan-ansible_…_all.deb) and its
# tarball are checked, both installed in the root beside ansible-core, and a playbook runs there against
# the installed stand-in. Needs root (debootstrap, chroot, mounts).
#   tests/package/deb-test.sh
# The minimal root is made once by debootstrap, from the Debian mirror this machine's apt uses, and kept
# in build-package/debian-root/base; each run works on a throwaway layer over it, and the packages apt
# downloads are kept beside it for the next run.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "package test: needs root (debootstrap, chroot, mounts)" >&2; exit 1; }
  exec sudo "$0" "$@"
fi

work=$root/build-package/debian-root
base=$work/base
run=$work/run
scratch=$run/merged
archives=$work/apt-archives
started=$SECONDS
sim_pid=

say() { echo "-- $*"; }
fail() {
  echo "package test: FAILED: $*" >&2
  exit 1
}
elapsed() { echo "$((SECONDS - $1)) s"; }

mounted_below() { awk -v dir="$1/" 'index($2, dir) == 1 { found = 1 } END { exit !found }' /proc/mounts; }

# Ends what this test started and undoes its mounts, innermost first; runs on every way out.
cleanup() {
  if [[ -n $sim_pid ]]; then
    kill -TERM "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
    sim_pid=
  fi
  local m
  for m in dev/pts proc var/cache/apt/archives; do
    if mountpoint -q "$scratch/$m" 2>/dev/null; then
      umount "$scratch/$m" 2>/dev/null || umount -l "$scratch/$m"
    fi
  done
  if mountpoint -q "$scratch" 2>/dev/null; then
    umount "$scratch" 2>/dev/null || umount -l "$scratch"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The Debian mirror of this machine's apt: the first deb822 source or one-line entry for bookworm.
debian_mirror() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        uri = ""; deb = 0; suite = 0
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Types:/ && $i ~ /[ \t]deb([ \t]|$)/) deb = 1
          if ($i ~ /^Suites:/ && $i ~ /[ \t]bookworm([ \t]|$)/) suite = 1
          if ($i ~ /^URIs:/) { split($i, f, /[ \t]+/); uri = f[2] }
        }
        if (deb && suite && uri != "") { print uri; exit }
      }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    sed -nE 's/^deb[ \t]+(\[[^]]*\][ \t]+)?([^ \t]+)[ \t]+bookworm[ \t].*/\2/p' "$file"
  done
}

# A command in the scratch root, with a clean environment in which no real serial device is reachable:
# COM1 is the stand-in's link, COM2..COM8 lead to missing paths, the device inventory is an empty tree.
in_root_cmd=(chroot "$scratch" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8
  DEBIAN_FRONTEND=noninteractive TIVLAN_DEVICE_ROOT=/tmp/no-devices TIVLAN_COM1=/tmp/printer)
for n in 2 3 4 5 6 7 8; do
  in_root_cmd+=("TIVLAN_COM$n=/tmp/no-such-port-$n")
done
in_root() { "${in_root_cmd[@]}" "$@"; }

expect_output() {  # expect_output WHAT EXPECTED COMMAND...
  local what=$1 expected=$2 got
  shift 2
  got=$(in_root "$@") || fail "$what: exit code $? (output: $got)"
  [[ $got == "$expected" ]] || fail "$what: expected '$expected', got '$got'"
  echo "   $what: ${got//$'\n'/ | }"
}

# --- the package ---------------------------------------------------------------------------------
say "building the package"
t=$SECONDS
made=$("$root/scripts/package.sh") || fail "scripts/package.sh failed"
deb=$(tail -n1 <<<"$made")
[[ -f $deb ]] || fail "scripts/package.sh made no package"
version=$(dpkg-deb -f "$deb" Version)
ansible_deb=$root/build-package/tivlan-ansible_${version}_all.deb
semver="${version%%.*}.$((10#${version#*.})).0"
tarball=$root/build-package/tivlan-printer-$semver.tar.gz
grep -qxF "$ansible_deb" <<<"$made" || fail "scripts/package.sh made no $(basename "$ansible_deb")"
grep -qxF "$tarball" <<<"$made" || fail "scripts/package.sh made no $(basename "$tarball")"
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "tivlan_${version}_${arch}.deb" ]] || fail "unexpected file name $(basename "$deb")"
echo "   $(basename "$deb"), $(stat -c %s "$deb") bytes ($(elapsed "$t"))"

say "lintian (no error, no warning; information tags shown)"
for package in "$deb" "$ansible_deb"; do
  lintian --fail-on error,warning --info --display-info "$package" 2>&1 | grep -v 'running with root privileges' |
    sed 's/^/   /'
  [[ ${PIPESTATUS[0]} -eq 0 ]] || fail "lintian found errors or warnings in $(basename "$package")"
done

say "the Ansible collection's package and tarball"
collection=usr/share/ansible/collections/ansible_collections/tivlan/printer
[[ $(dpkg-deb -f "$ansible_deb" Architecture) == all ]] || fail "tivlan-ansible is not Architecture: all"
[[ $(dpkg-deb -f "$ansible_deb" Version) == "$version" ]] || fail "tivlan-ansible's version is not $version"
dpkg-deb -f "$ansible_deb" Recommends | grep -qw ansible-core || fail "tivlan-ansible does not recommend ansible-core"
ansible_files=$(dpkg-deb -c "$ansible_deb" | awk '{ print $NF }')
tarball_files=$(tar -tzf "$tarball")
for file in MANIFEST.json FILES.json README.md meta/runtime.yml plugins/modules/header.py plugins/modules/status.py \
  plugins/module_utils/tivlan_cli.py examples/shops.yml; do
  grep -qxF "./$collection/$file" <<<"$ansible_files" || fail "tivlan-ansible lacks /$collection/$file"
  grep -qxF "$file" <<<"$tarball_files" || fail "$(basename "$tarball") lacks $file"
done
tar -xzOf "$tarball" MANIFEST.json | grep -q "\"version\": \"$semver\"" || fail "the tarball's version is not $semver"
echo "   $(basename "$ansible_deb") (all, $version), $(basename "$tarball"): the collection's files, version $semver"

contents=$work/contents
rm -rf "$contents" && mkdir -p "$contents"
dpkg-deb -x "$deb" "$contents"

say "the files in the package"
expected_files=(
  usr/bin/tivlan usr/bin/tivlan-cli usr/bin/tivlan-printer-sim
  usr/share/applications/tivlan.desktop
  usr/share/icons/hicolor/scalable/apps/tivlan.svg
  usr/share/metainfo/org.example.tivlan.metainfo.xml
  usr/share/man/man1/tivlan.1.gz usr/share/man/man1/tivlan-cli.1.gz usr/share/man/man1/tivlan-printer-sim.1.gz
  usr/share/man/ru/man1/tivlan.1.gz usr/share/man/ru/man1/tivlan-cli.1.gz usr/share/man/ru/man1/tivlan-printer-sim.1.gz
  usr/share/man/uk/man1/tivlan.1.gz usr/share/man/uk/man1/tivlan-cli.1.gz usr/share/man/uk/man1/tivlan-printer-sim.1.gz
  usr/share/doc/tivlan/copyright usr/share/doc/tivlan/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected_files+=("usr/share/icons/hicolor/${size}x${size}/apps/tivlan.png")
done
for file in "${expected_files[@]}"; do
  [[ -f $contents/$file ]] || fail "the package lacks /$file"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$contents/usr/share/icons/hicolor/${size}x${size}/apps/tivlan.png
  file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "the ${size}x${size} icon is $(file -b "$png")"
done
desktop-file-validate "$contents/usr/share/applications/tivlan.desktop" ||
  fail "the desktop entry does not validate"
[[ -z $(desktop-file-validate "$contents/usr/share/applications/tivlan.desktop" 2>&1) ]] ||
  fail "desktop-file-validate has hints"
desktop=$contents/usr/share/applications/tivlan.desktop
for key in 'Name[ru]' 'Name[uk]' 'Comment[ru]' 'Comment[uk]'; do
  awk -v key="$key=" 'index($0, key) == 1 && length($0) > length(key) { found = 1 } END { exit !found }' \
    "$desktop" || fail "the desktop entry has no $key"
done
main=0
for category in $(sed -n 's/^Categories=//p' "$desktop" | tr ';' ' '); do
  case $category in
    AudioVideo | Audio | Video | Development | Education | Game | Graphics | Network | Office | Science | Settings | System | Utility)
      main=$((main + 1)) ;;
  esac
done
[[ $main -eq 1 ]] || fail "the desktop entry has $main main categories, not one"
metainfo=$contents/usr/share/metainfo/org.example.tivlan.metainfo.xml
# Valid, and not one hint down to the pedantic ones.
if ! appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
  grep -qE '^[EWIP]: ' "$work/appstream.log"; then
  cat "$work/appstream.log" >&2
  fail "the metainfo does not validate cleanly"
fi
for lang in ru uk; do
  grep -q "<p xml:lang=\"$lang\">" "$metainfo" || fail "the metainfo has no description in '$lang'"
done
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"
for folder in man1 ru/man1 uk/man1; do
  for page in tivlan tivlan-cli tivlan-printer-sim; do
    zcat "$contents/usr/share/man/$folder/$page.1.gz" | grep -q "^\.TH .* \"Tivlan $version\"" ||
      fail "the manual page $folder/$page.1 does not show version $version"
  done
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the dependencies lack Qt: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Recommends | grep -qw 'qt6-wayland' ||
  fail "the package does not recommend Qt's Wayland plugin: $(dpkg-deb -f "$deb" Recommends)"

# The licence: MIT, the same text as LICENSE, in the copyright file (Debian's machine-readable form,
# where the MIT licence is called Expat) and by its SPDX name in the metainfo.
copyright=$contents/usr/share/doc/tivlan/copyright
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable form"
holder=$(sed -n 's/^Copyright (c) //p' "$root/LICENSE")
[[ -n $holder ]] || fail "LICENSE has no copyright line"
awk -v holder="$holder" '/^Files: \*$/ { files = 1 } files && $0 == "Copyright: " holder { c = 1 }
  files && /^License: Expat$/ { l = 1 } /^$/ { files = 0 } END { exit !(c && l) }' "$copyright" ||
  fail "the copyright file's 'Files: *' does not give '$holder' and the Expat (MIT) licence"
# The text of the 'License: Expat' paragraph, one space taken off each line and " ." made empty.
licence_text=$(awk '/^License: Expat$/ { standalone = ++seen == 2; next } standalone && /^ / { print }
  standalone && !/^ / { standalone = 0 }' "$copyright" | sed -e 's/^ //' -e 's/^\.$//')
[[ $licence_text == "$(sed -n '/^Permission is hereby granted/,$p' "$root/LICENSE")" ]] ||
  fail "the licence text in the copyright file is not the one in LICENSE"
grep -qx '  <project_license>MIT</project_license>' "$metainfo" || fail "the metainfo's project_license is not MIT"
echo "   ${#expected_files[@]} files, icons at their sizes, desktop entry and metainfo valid, version $version, licence MIT"

# --- the scratch Debian 12 root ------------------------------------------------------------------
mkdir -p "$work" "$archives/partial"
mounted_below "$work" && fail "something is still mounted below $work; not touching it"
if [[ ! -f $base/.complete ]]; then
  mirror=$(debian_mirror | head -n1)
  [[ -n $mirror ]] || fail "no Debian bookworm mirror in /etc/apt/sources.list*"
  say "making a minimal Debian 12 root from $mirror (once; kept in $base)"
  t=$SECONDS
  rm -rf --one-file-system "$base"
  debootstrap --variant=minbase --include=man-db bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    fail "debootstrap failed (see $work/debootstrap.log)"
  touch "$base/.complete"
  echo "   debootstrap took $(elapsed "$t")"
fi

say "a scratch root over the cached one"
rm -rf --one-file-system "$run"
mkdir -p "$run/upper" "$run/work" "$scratch"
if ! mount -t overlay overlay -o "lowerdir=$base,upperdir=$run/upper,workdir=$run/work" "$scratch" 2>/dev/null; then
  echo "   (no overlay file system here: copying the root)"
  cp -a "$base/." "$scratch/"
fi
mount -t proc proc "$scratch/proc" || fail "cannot mount /proc in the scratch root"
# A pseudo-terminal instance of the root's own: the stand-in's device lives there and nowhere else.
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$scratch/dev/pts" ||
  fail "cannot mount a devpts instance in the scratch root"
rm -f "$scratch/dev/ptmx" && ln -s pts/ptmx "$scratch/dev/ptmx"
mount --bind "$archives" "$scratch/var/cache/apt/archives" || fail "cannot share the package cache"
cp /etc/resolv.conf "$scratch/etc/resolv.conf"
mkdir -p "$scratch/tmp/no-devices"
cp "$deb" "$ansible_deb" "$tarball" "$scratch/tmp/"

say "apt-get install ./$(basename "$deb")"
t=$SECONDS
install=(apt-get install -y --no-install-recommends "./tmp/$(basename "$deb")" "./tmp/$(basename "$ansible_deb")"
  ansible-core)
if ! in_root "${install[@]}" >"$run/apt-install.log" 2>&1; then
  # The cached root's package lists may be older than the mirror: refresh them once.
  if ! in_root apt-get update >>"$run/apt-install.log" 2>&1 ||
    ! in_root "${install[@]}" >>"$run/apt-install.log" 2>&1; then
    tail -n 30 "$run/apt-install.log" >&2
    fail "apt-get install failed (see $run/apt-install.log)"
  fi
fi
echo "   installed with $(grep -c '^Setting up' "$run/apt-install.log") packages set up ($(elapsed "$t"))"
in_root dpkg-query -L tivlan >"$run/installed.list" || fail "dpkg knows no files of tivlan"

say "the installed programs"
notice=$'\n'"Copyright (c) $holder"$'\nLicense: MIT'
for program in tivlan tivlan-cli tivlan-printer-sim; do
  expect_output "$program --version" "$program $version$notice" "$program" --version
done
expect_output "tivlan -V" "tivlan $version$notice" tivlan -V
expect_output "tivlan-cli -V" "tivlan-cli $version$notice" tivlan-cli -V
# The installed window's texts are Russian and name what a user of the package has: a desktop
# session or ssh -X, never the source tree's scripts/run.sh.
help=$(in_root tivlan --help) || fail "tivlan --help: exit code $?"
[[ $(head -n1 <<<"$help") == 'Вызов: tivlan [--help | --version]' ]] || fail "tivlan --help: $(head -n1 <<<"$help")"
for text in '-V, --version' 'ssh -X' 'графическом сеансе рабочего' '1 — нет дисплея'; do
  grep -qF -- "$text" <<<"$help" || fail "tivlan --help lacks '$text'"
done
! grep -q 'scripts/' <<<"$help" || fail "tivlan --help names the source tree's scripts"
echo "   tivlan --help: Russian, $(wc -l <<<"$help") lines, names a desktop session and ssh -X"
# No display (in_root's environment has none), then a Wayland session without the plugin
# (--no-install-recommends leaves qt6-wayland out) and without a compositor: one line, exit 1.
for session in "" "WAYLAND_DISPLAY=wayland-0"; do
  code=0
  in_root env ${session:+"$session"} tivlan >"$run/window.out" 2>"$run/window.err" || code=$?
  what="tivlan without a display${session:+ ($session)}"
  [[ $code -eq 1 ]] || fail "$what: exit code $code, not 1 ($(cat "$run/window.err"))"
  [[ $(wc -l <"$run/window.err") -eq 1 && ! -s $run/window.out ]] ||
    fail "$what: not one line on stderr: $(cat "$run/window.out" "$run/window.err")"
  grep -q '^tivlan: Окну нужен дисплей (.*): запустите программу в графическом сеансе рабочего стола или по ssh -X либо работайте без окна через tivlan-cli\.$' \
    "$run/window.err" || fail "$what: $(cat "$run/window.err")"
  echo "   $what: exit 1, $(cat "$run/window.err")"
done
grep -q 'qt6-wayland' "$run/window.err" || fail "tivlan in a Wayland session does not name qt6-wayland"
help=$(in_root tivlan-cli --help) || fail "tivlan-cli --help: exit code $?"
for word in ports status read write --json --trace 65; do
  grep -q -- "$word" <<<"$help" || fail "tivlan-cli --help does not mention '$word'"
done
echo "   tivlan-cli --help: $(wc -l <<<"$help") lines"
for page in tivlan tivlan-cli tivlan-printer-sim; do
  expect_output "man -w $page" "/usr/share/man/man1/$page.1.gz" man -w "$page"
  # The manual page explains every option the program's --help names, and for tivlan-cli every exit code.
  text=$(in_root env MANWIDTH=250 man "$page" 2>"$run/man.err") || fail "man $page: exit code $?"
  [[ -s $run/man.err ]] && fail "man $page: $(cat "$run/man.err")"
  help=$(in_root "$page" --help) || fail "$page --help: exit code $?"
  while read -r option; do
    grep -qF -- "$option" <<<"$text" || fail "the manual page $page(1) does not explain $option"
  done < <(grep -oE -- '(^|[ ,[])--?[a-zA-Z][a-zA-Z-]*' <<<"$help" | tr -d ' ,[' | sort -u)
done
for code in $(in_root tivlan-cli --help | sed -nE 's/^ +([0-9]+)  .*/\1/p'); do
  grep -qE "^ +$code\b" <<<"$(in_root env MANWIDTH=250 man tivlan-cli)" ||
    fail "the manual page tivlan-cli(1) does not explain exit code $code"
done
# The translations, as man finds them for a Russian or Ukrainian user: by the language (-L, which
# stands in for the user's locale; this bare root has no locales generated, so man sees only C).
for lang in ru uk; do
  for page in tivlan tivlan-cli tivlan-printer-sim; do
    expect_output "man -L $lang -w $page" "/usr/share/man/$lang/man1/$page.1.gz" man -L "$lang" -w "$page"
    text=$(in_root env MANWIDTH=250 man --warnings -L "$lang" "$page" 2>"$run/man.err") ||
      fail "man -L $lang $page: exit code $?"
    [[ -s $run/man.err ]] && fail "man -L $lang $page: $(cat "$run/man.err")"
    help=$(in_root "$page" --help) || fail "$page --help: exit code $?"
    while read -r option; do
      grep -qF -- "$option" <<<"$text" || fail "the manual page $lang/$page(1) does not explain $option"
    done < <(grep -oE -- '(^|[ ,[])--?[a-zA-Z][a-zA-Z-]*' <<<"$help" | tr -d ' ,[' | sort -u)
  done
  text=$(in_root env MANWIDTH=250 man -L "$lang" tivlan-cli)
  for code in $(in_root tivlan-cli --help | sed -nE 's/^ +([0-9]+)  .*/\1/p') 70; do
    grep -qE "^ +$code\b" <<<"$text" || fail "the manual page $lang/tivlan-cli(1) does not explain exit code $code"
  done
done
echo "   each manual page explains every option of its program's --help (and every exit code of tivlan-cli)"
echo "   the Russian and Ukrainian pages: found by man -L, rendered without a warning"

"${in_root_cmd[@]}" tivlan-printer-sim --link /tmp/printer --line '0=ТОВ "Ромашка"' --line '7=Дякуємо за покупку!' \
  >"$run/sim.out" 2>"$run/sim.log" &
sim_pid=$!
for ((i = 0; i < 200; i++)); do
  [[ -L $scratch/tmp/printer ]] && break
  kill -0 "$sim_pid" 2>/dev/null || fail "the printer stand-in ended: $(cat "$run/sim.log")"
  sleep 0.05
done
[[ -L $scratch/tmp/printer ]] || fail "the printer stand-in made no device"
echo "   the printer stand-in on $(head -n1 "$run/sim.out") (the scratch root's own pseudo-terminal)"
# Every COM leads to the stand-in or nowhere: no device of the machine is in reach.
ports_out=$(in_root tivlan-cli ports 2>&1) || fail "tivlan-cli ports: exit code $? ($ports_out)"
grep -q '/tmp/printer' <<<"$ports_out" || fail "tivlan-cli ports does not show COM1 on the stand-in: $ports_out"
! grep -q '/dev/tty' <<<"$ports_out" || fail "tivlan-cli ports shows a real device: $ports_out"
echo "   tivlan-cli ports: COM1 on the stand-in, COM2..COM8 nowhere"
status_out=$(in_root tivlan-cli status -p COM1 -b 9600 2>&1) || fail "tivlan-cli status: exit code $? ($status_out)"
grep -q '00 00 00 00 00 00' <<<"$status_out" || fail "tivlan-cli status shows no six clear status bytes: $status_out"
echo "   tivlan-cli status -p COM1 -b 9600: exit code 0, status 00 00 00 00 00 00"
read_out=$(in_root tivlan-cli read -p COM1 -b 9600 2>"$run/read.err") ||
  fail "tivlan-cli read: exit code $? ($(cat "$run/read.err"))"
expected_lines=$'ТОВ "Ромашка"\n\n\n\n\n\n\nДякуємо за покупку!'
[[ $read_out == "$expected_lines" ]] || fail "tivlan-cli read gave: $read_out"
echo "   tivlan-cli read -p COM1 -b 9600: the eight lines the stand-in holds"

say "the Ansible collection in the root: a playbook against the installed stand-in"
# The collection from its package, on ansible-core's default path (no ANSIBLE_COLLECTIONS_PATH).
listed=$(in_root ansible-galaxy collection list tivlan.printer 2>/dev/null | awk '$1 == "tivlan.printer" { print $1, $2 }')
[[ $listed == "tivlan.printer $semver" ]] || fail "ansible-galaxy collection list shows: $listed"
in_root ansible-doc tivlan.printer.header 2>&1 | grep -q -- '- backup_dir' || fail "ansible-doc tivlan.printer.header"
mkdir -p "$scratch/tmp/play"
cat >"$scratch/tmp/play/inventory.yml" <<'INVENTORY'
shops:
  hosts:
    shop:
      ansible_connection: local
      ansible_python_interpreter: /usr/bin/python3
      tivlan_port: COM1
      shop_name: Магазин №1
INVENTORY
cat >"$scratch/tmp/play/header.yml" <<'PLAYBOOK'
- hosts: shops
  gather_facts: false
  tasks:
    - name: The printer holds the shop's header
      tivlan.printer.header:
        port: "{{ tivlan_port }}"
        lines: ['ТОВ "Ромашка"', "{{ shop_name }}", "", "", "", "", "", "Дякуємо за покупку!"]
        backup: true
    - name: The printer's status
      tivlan.printer.status:
        port: "{{ tivlan_port }}"
        baud: "9600"
PLAYBOOK
play() { in_root env ANSIBLE_NOCOLOR=1 ansible-playbook -i /tmp/play/inventory.yml /tmp/play/header.yml "$@"; }
recap() { sed -nE 's/^shop +: ok=([0-9]+) +changed=([0-9]+) +unreachable=0 +failed=([0-9]+).*/ok=\1 changed=\2 failed=\3/p' "$1"; }
play --check --diff >"$run/play-check.log" 2>&1 || fail "the playbook with --check --diff: exit code $? ($(tail -n 20 "$run/play-check.log"))"
[[ $(recap "$run/play-check.log") == "ok=2 changed=1 failed=0" ]] || fail "--check --diff: $(recap "$run/play-check.log")"
grep -q '^+Магазин №1$' "$run/play-check.log" || fail "--check --diff does not show the new line"
play >"$run/play.log" 2>&1 || fail "the playbook: exit code $? ($(tail -n 20 "$run/play.log"))"
[[ $(recap "$run/play.log") == "ok=2 changed=1 failed=0" ]] || fail "the playbook: $(recap "$run/play.log")"
play >"$run/play-again.log" 2>&1 || fail "the playbook again: exit code $?"
[[ $(recap "$run/play-again.log") == "ok=2 changed=0 failed=0" ]] || fail "the playbook again: $(recap "$run/play-again.log")"
backups=("$scratch"/root/.local/state/tivlan/backups/COM1-*.txt)
[[ ${#backups[@]} -eq 1 && -f ${backups[0]} ]] || fail "no single backup in /root/.local/state/tivlan/backups"
[[ $(cat "${backups[0]}") == "$expected_lines" ]] || fail "the backup holds: $(cat "${backups[0]}")"
expected_now=$'ТОВ "Ромашка"\nМагазин №1\n\n\n\n\n\nДякуємо за покупку!'
[[ $(in_root tivlan-cli read -p COM1 2>/dev/null) == "$expected_now" ]] || fail "the printer does not hold the header"
echo "   --check --diff: changed, the new line shown; applied with a backup; again: changed=0"
# The tarball, for controllers that are not Debian, installs with ansible-galaxy.
in_root ansible-galaxy collection install "/tmp/$(basename "$tarball")" -p /tmp/galaxy >"$run/galaxy.log" 2>&1 ||
  fail "ansible-galaxy collection install: $(cat "$run/galaxy.log")"
[[ -f $scratch/tmp/galaxy/ansible_collections/tivlan/printer/plugins/modules/header.py ]] ||
  fail "ansible-galaxy installed no header module"
in_root env ANSIBLE_COLLECTIONS_PATH=/tmp/galaxy ansible-doc tivlan.printer.status 2>&1 | grep -q -- '- printer_ok' ||
  fail "ansible-doc of the collection installed from the tarball"
echo "   $(basename "$tarball"): installed by ansible-galaxy, its modules documented"

kill -TERM "$sim_pid"
wait "$sim_pid" || fail "the printer stand-in did not end cleanly (exit code $?)"
sim_pid=

say "apt-get remove --purge tivlan tivlan-ansible"
in_root dpkg-query -L tivlan-ansible >>"$run/installed.list" || fail "dpkg knows no files of tivlan-ansible"
in_root apt-get remove --purge -y tivlan tivlan-ansible >"$run/apt-remove.log" 2>&1 || {
  tail -n 20 "$run/apt-remove.log" >&2
  fail "apt-get remove failed"
}
for package in tivlan tivlan-ansible; do
  state=$(in_root dpkg-query -W -f="\${db:Status-Status}" "$package" 2>/dev/null)
  [[ $state == installed ]] && fail "$package is still installed"
done
left=()
while read -r path; do
  [[ -z $path || $path == /. ]] && continue
  if [[ -d $scratch$path && ! -L $scratch$path ]]; then
    # A folder may stay when it was there before or another package has it too.
    [[ -d $base$path ]] || in_root dpkg-query -S "$path" >/dev/null 2>&1 || left+=("$path/")
  elif [[ -e $scratch$path || -L $scratch$path ]]; then
    left+=("$path")
  fi
done <"$run/installed.list"
[[ ${#left[@]} -eq 0 ]] || fail "left behind after removal: ${left[*]}"
echo "   nothing of the $(wc -l <"$run/installed.list") paths it installed is left"

cleanup
rm -rf --one-file-system "$run"
echo "package test: passed ($(elapsed "$started"))"
