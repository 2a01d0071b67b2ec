#!/usr/bin/env bash
# The Windows zip as a user gets it. Builds it (scripts/windows/package.sh), unpacks it, checks what is
# in it (the two programs, console and window, importing system DLLs only; the read-me in Russian,
# Ukrainian and English as Windows text, with the licence; the sizes docs/window.md gives), and runs the unpacked
# `tivlan-cli.exe --version` and `--help` (and `tivlan.exe --version`) under Wine,
# in a Wine prefix of the test's own with no COM port mapped.
#   tests/package/zip-test.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$root/build-win32
work=$dir/zip-test
wineserver_started=0

say() { echo "-- $*"; }
fail() {
  echo "zip test: FAILED: $*" >&2
  exit 1
}
cleanup() {
  if [[ $wineserver_started -eq 1 ]]; then
    wineserver -k 2>/dev/null  # the test's own prefix's server (WINEPREFIX below)
    wineserver -w 2>/dev/null
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

"$root/scripts/windows/install-cross.sh" --wine || fail "cannot install the cross compiler and Wine"

say "building the zip"
t=$SECONDS
zip=$("$root/scripts/windows/package.sh" "$dir" | tail -n1) || fail "scripts/windows/package.sh failed"
[[ -f $zip ]] || fail "scripts/windows/package.sh made no zip"
name=$(basename "$zip" .zip)
[[ $name =~ ^tivlan-([0-9]+\.[0-9]+)-win32$ ]] || fail "unexpected file name $name.zip"
version=${BASH_REMATCH[1]}
echo "   $name.zip, $(stat -c %s "$zip") bytes ($((SECONDS - t)) s)"

say "what is in it"
rm -rf "$work/unpacked" && mkdir -p "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked" || fail "the zip does not unpack"
folder=$work/unpacked/$name
listing=$(cd "$work/unpacked" && find . -mindepth 1 | sort | tr '\n' ' ')
expected="./$name ./$name/README.txt ./$name/tivlan-cli.exe ./$name/tivlan.exe "
[[ $listing == "$expected" ]] || fail "the zip holds: $listing (expected: $expected)"

file -b "$folder/tivlan.exe" | grep -q '^PE32 executable (GUI) Intel 80386' ||
  fail "tivlan.exe is $(file -b "$folder/tivlan.exe")"
file -b "$folder/tivlan-cli.exe" | grep -q '^PE32 executable (console) Intel 80386' ||
  fail "tivlan-cli.exe is $(file -b "$folder/tivlan-cli.exe")"
# Nothing to install: every DLL a program imports is one that Windows itself has.
system_dlls=" kernel32.dll user32.dll gdi32.dll msvcrt.dll advapi32.dll comctl32.dll comdlg32.dll shell32.dll
  ole32.dll oleaut32.dll ws2_32.dll winmm.dll imm32.dll uxtheme.dll version.dll shlwapi.dll "
for exe in tivlan.exe tivlan-cli.exe; do
  while read -r dll; do
    [[ $system_dlls == *" ${dll,,} "* ]] || fail "$exe imports $dll, which Windows does not have"
  done < <(i686-w64-mingw32-objdump -p "$folder/$exe" | sed -n 's/^\tDLL Name: //p')
done

readme=$folder/README.txt
[[ $(head -c 3 "$readme" | od -An -tx1 | tr -d ' ') == efbbbf ]] || fail "README.txt does not start with a UTF-8 byte-order mark"
[[ $(grep -c $'\r$' "$readme") -eq $(wc -l <"$readme") ]] || fail "README.txt has lines that do not end in CR LF"
iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || fail "README.txt is not UTF-8"
for text in "Tivlan $version" "5-й переключатель регистратора в состоянии OFF" "5th switch is OFF" \
  "5-й перемикач реєстратора у стані OFF" "мова інтерфейсу Windows" \
  "tivlan-cli.exe --help" "КОДЫ ЗАВЕРШЕНИЯ" "EXIT CODES" "неверный файл заголовка" "bad header file"; do
  grep -qF "$text" "$readme" || fail "README.txt lacks '$text'"
done
# The licence goes with the programs: named in each language, its whole text at the end (as in LICENSE).
[[ $(grep -c 'License: MIT' "$readme") -eq 3 ]] || fail "README.txt does not name the licence in each of its three languages"
tr -d '\r' <"$readme" | grep -qzF -- "$(cat "$root/LICENSE")" || fail "README.txt does not carry the text of LICENSE"
echo "   $name/: tivlan.exe (window), tivlan-cli.exe (console), README.txt (Russian, Ukrainian and English, the licence)"

# The sizes docs/window.md gives are those of this build (within a tenth).
for exe in tivlan.exe tivlan-cli.exe; do
  said=$(sed -nE "s/.*\/$exe\` \(about ([0-9]+) KB\).*/\1/p" "$root/docs/window.md" | head -n1)
  [[ -n $said ]] || fail "docs/window.md gives no size for $exe"
  size=$(stat -c %s "$folder/$exe")
  ((size * 10 >= said * 1000 * 9 && size * 10 <= said * 1000 * 11)) ||
    fail "docs/window.md says $exe is about $said KB; this build's is $((size / 1000)) KB"
  echo "   docs/window.md: $exe about $said KB, built $((size / 1000)) KB"
done

say "the unpacked programs under Wine"
export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY  # a console program: no window, no X server
t=$SECONDS
wineserver_started=1
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed (see $work/wineboot.log)"
fi
# Neither call opens a port; still, the prefix keeps no COM name that Wine made for a serial device
# of this machine (here the first of them is the console).
find "$WINEPREFIX/dosdevices" -maxdepth 1 -iname 'com*' -type l -delete
notice=$'\n'"$(grep -m1 '^Copyright (c) ' "$root/LICENSE")"$'\nLicense: MIT'
for exe in tivlan tivlan-cli; do
  for option in --version -V; do
    got=$(cd "$folder" && wine "./$exe.exe" "$option" | tr -d '\r') || fail "$exe.exe $option: exit code $?"
    [[ $got == "$exe $version$notice" ]] || fail "$exe.exe $option printed '$got'"
  done
  echo "   $exe.exe --version, -V: $(head -n1 <<<"$got"), $(tail -n1 <<<"$got")"
done
(cd "$folder" && wine ./tivlan-cli.exe --help >"$work/help.txt") || fail "tivlan-cli.exe --help: exit code $?"
[[ -s $work/help.txt ]] || fail "tivlan-cli.exe --help printed nothing"
# The read-me explains every exit code the program's --help names, in both languages.
codes=$(sed -nE 's/^ +([0-9]+)  .*/\1/p' "$work/help.txt" | tr '\n' ' ')
[[ $codes == *" 65 "* ]] || fail "tivlan-cli.exe --help names no exit codes: $codes"
for code in $codes 130; do
  [[ $(grep -cE "^ +$code  " "$readme") -eq 2 ]] || fail "README.txt does not explain exit code $code in both languages"
done
echo "   README.txt explains exit codes ${codes}130 in both languages"
echo "   tivlan-cli.exe --help: exit code 0, $(wc -l <"$work/help.txt") lines ($((SECONDS - t)) s with Wine)"
echo "zip test: passed"
