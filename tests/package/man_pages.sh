#!/usr/bin/env bash
# The manual pages as the build makes them: each explains every option its program's --help shows,
# and tivlan-cli(1) every exit code of --help, every long form the parser takes, the codes of the
# job's other ends (5: the line lost, 6: apply --check found a difference, 74: the output not
# written) and the signals' (128+N, 130 for Ctrl-C). The package test checks the installed pages the
# same way; this runs with every build.
#   man_pages.sh MAN_FOLDER TIVLAN TIVLAN_CLI TIVLAN_PRINTER_SIM WORKDIR
set -uo pipefail
man_folder=$1 work=$5
declare -A program=([tivlan]=$2 [tivlan-cli]=$3 [tivlan-printer-sim]=$4)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
rm -rf "$work" && mkdir -p "$work/no-devices"

# --help opens no port; still, no COM leads anywhere real while these programs run.
quiet=(env -u DISPLAY -u WAYLAND_DISPLAY TIVLAN_DEVICE_ROOT="$work/no-devices")
for n in 1 2 3 4 5 6 7 8; do
  quiet+=("TIVLAN_COM$n=$work/no-such-port-$n")
done

explains() { grep -qF -- "$2" "$1"; }
explains_code() { grep -qE "^ +$2( |$)" "$1"; }

for page in tivlan tivlan-cli tivlan-printer-sim; do
  text=$work/$page.txt
  # The pages are Russian in part: rendered for a UTF-8 terminal, whatever locale the caller has.
  LC_ALL=C.UTF-8 MANWIDTH=250 man -l "$man_folder/$page.1" >"$text" 2>"$work/$page.err"
  check "man $page renders without a warning" test ! -s "$work/$page.err"
  "${quiet[@]}" "${program[$page]}" --help >"$work/$page.help"
  check "$page --help prints its options" test -s "$work/$page.help"
  while read -r option; do
    check "$page(1) explains $option" explains "$text" "$option"
  done < <(grep -oE -- '(^|[ ,[])--?[a-zA-Z][a-zA-Z-]*' "$work/$page.help" | tr -d ' ,[' | sort -u)
done

cli_text=$work/tivlan-cli.txt
for code in $(sed -nE 's/^ +([0-9]+)  .*/\1/p' "$work/tivlan-cli.help") 5 6 74; do
  check "tivlan-cli(1) explains exit code $code" explains_code "$cli_text" "$code"
done
# Each code once in EXIT STATUS, where codes start their lines.
exit_status=$work/tivlan-cli.exit-status
sed -n '/^EXIT STATUS/,/^[A-Z]/p' "$cli_text" >"$exit_status"
while read -r count code; do
  check "tivlan-cli(1) lists exit code $code once (got $count)" test "$count" -eq 1
done < <(sed -nE 's/^ +([0-9]+(\+N)?)( .*|$)/\1/p' "$exit_status" | sort | uniq -c)
# -b may be left out (the rate is found then): the synopsis says so for every command that takes it.
synopsis=$(sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' "$cli_text")
check "tivlan-cli(1)'s synopsis shows -b only as optional" bash -c '! grep -qE "(^|[^[])-b " <<<"$1"' _ "$synopsis"
check "tivlan-cli(1)'s synopsis shows -b where --help does" \
  test "$(grep -c '\[-b BAUD\]' <<<"$synopsis")" -eq "$(grep -c '\[-b СКОРОСТЬ\]' "$work/tivlan-cli.help")"
check "tivlan-cli(1) explains the codes of the signals" explains_code "$cli_text" "128\+N"
check "tivlan-cli(1) explains the code of Ctrl-C" explains "$cli_text" "130 for Ctrl-C"
for option in --port --baud --output --probe-wait --max-length --encoding --port=; do
  check "tivlan-cli(1) explains the long form $option" explains "$cli_text" "$option"
done
for page in tivlan tivlan-cli tivlan-printer-sim; do
  check "$page(1) names the licence" grep -q 'MIT licence' "$work/$page.txt"
done

exit $((failures > 0))
