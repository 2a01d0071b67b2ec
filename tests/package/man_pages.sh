#!/usr/bin/env bash
# The manual pages as the build makes them, in English (the default) and in the Russian and Ukrainian
# translations: each renders without a troff warning and explains every option its program's --help
# shows, and tivlan-cli(1) every exit code of --help, every long form the parser takes, the codes of
# the job's other ends (5: the line lost, 6: apply --check found a difference, 70: a port's process
# died, 74: the output not written) and the signals' (128+N, 130 for Ctrl-C). The package test checks the installed pages the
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

# Each language's words for what the checks look for: the folder below MAN_FOLDER, the sections
# EXIT STATUS, SYNOPSIS and DESCRIPTION, the rate's placeholder in the synopsis, the code of Ctrl-C and
# the licence. English is the default page; Russian and Ukrainian are its translations.
languages=(
  "en||EXIT STATUS|SYNOPSIS|DESCRIPTION|BAUD|130 for Ctrl-C|MIT licence"
  "ru|ru|КОД ЗАВЕРШЕНИЯ|ОБЗОР|ОПИСАНИЕ|СКОРОСТЬ|130 для Ctrl-C|лицензией MIT"
  "uk|uk|КОД ЗАВЕРШЕННЯ|СИНТАКСИС|ОПИС|ШВИДКІСТЬ|130 для Ctrl-C|ліцензією MIT"
)

# --help of each program, in the language the catalogue gives today (Russian).
for page in tivlan tivlan-cli tivlan-printer-sim; do
  "${quiet[@]}" "${program[$page]}" --help >"$work/$page.help"
  check "$page --help prints its options" test -s "$work/$page.help"
done

# no_bare_b TEXT: no "-b " stands outside brackets
no_bare_b() { ! grep -qE "(^|[^[])-b " <<<"$1"; }

for entry in "${languages[@]}"; do
  IFS='|' read -r lang folder exit_heading synopsis_heading description_heading baud ctrl_c licence <<<"$entry"
  pages=$man_folder${folder:+/$folder}
  for page in tivlan tivlan-cli tivlan-printer-sim; do
    text=$work/$lang.$page.txt
    check "$lang: $page(1) is there" test -f "$pages/$page.1"
    # The pages hold Cyrillic: rendered for a UTF-8 terminal, whatever locale the caller has.
    LC_ALL=C.UTF-8 MANWIDTH=250 man --warnings -l "$pages/$page.1" >"$text" 2>"$work/$lang.$page.err"
    check "$lang: man $page renders without a warning" test ! -s "$work/$lang.$page.err"
    while read -r option; do
      check "$lang: $page(1) explains $option" explains "$text" "$option"
    done < <(grep -oE -- '(^|[ ,[])--?[a-zA-Z][a-zA-Z-]*' "$work/$page.help" | tr -d ' ,[' | sort -u)
    check "$lang: $page(1) names the licence" grep -q "$licence" "$text"
  done

  cli_text=$work/$lang.tivlan-cli.txt
  for code in $(sed -nE 's/^ +([0-9]+)  .*/\1/p' "$work/tivlan-cli.help") 5 6 70 74; do
    check "$lang: tivlan-cli(1) explains exit code $code" explains_code "$cli_text" "$code"
  done
  # Each code once in the exit status section (up to the next heading), where codes start their lines.
  exit_status=$work/$lang.tivlan-cli.exit-status
  sed -n "/^$exit_heading/,/^[^ ]/p" "$cli_text" >"$exit_status"
  check "$lang: tivlan-cli(1) has the section $exit_heading" test -s "$exit_status"
  while read -r count code; do
    check "$lang: tivlan-cli(1) lists exit code $code once (got $count)" test "$count" -eq 1
  done < <(sed -nE 's/^ +([0-9]+(\+N)?)( .*|$)/\1/p' "$exit_status" | sort | uniq -c)
  # -b may be left out (the rate is found then): the synopsis says so for every command that takes it.
  synopsis=$(sed -n "/^$synopsis_heading/,/^$description_heading/p" "$cli_text")
  check "$lang: tivlan-cli(1) has the section $synopsis_heading" test -n "$synopsis"
  check "$lang: tivlan-cli(1)'s synopsis shows -b only as optional" no_bare_b "$synopsis"
  check "$lang: tivlan-cli(1)'s synopsis shows -b where --help does" \
    test "$(grep -c "\[-b $baud\]" <<<"$synopsis")" -eq "$(grep -c '\[-b СКОРОСТЬ\]' "$work/tivlan-cli.help")"
  check "$lang: tivlan-cli(1) explains the codes of the signals" explains_code "$cli_text" "128\+N"
  check "$lang: tivlan-cli(1) explains the code of Ctrl-C" explains "$cli_text" "$ctrl_c"
  for option in --port --baud --output --probe-wait --max-length --encoding --port=; do
    check "$lang: tivlan-cli(1) explains the long form $option" explains "$cli_text" "$option"
  done
  # The error kinds a script matches on are the same words in every language.
  for kind in printer_data port_process; do
    check "$lang: tivlan-cli(1) names the error kind $kind" explains "$cli_text" "$kind"
  done
done
# The Russian page of tivlan-cli gives each exit code in --help's own words (its first two, in any
# case, wherever the page breaks its lines).
tr -s ' \n' '  ' <"$work/ru.tivlan-cli.txt" >"$work/ru.tivlan-cli.flat"
while read -r code words; do
  check "ru: tivlan-cli(1) explains exit code $code in --help's words ($words)" \
    env LC_ALL=C.UTF-8 grep -qiF -- "$words" "$work/ru.tivlan-cli.flat"
done < <(sed -nE 's/^ +([0-9]+)  +([^ (:,]+) ([^ (:,]+).*/\1 \2 \3/p' "$work/tivlan-cli.help")

# The Ukrainian page and the Ukrainian --help: the same words for each exit code, every option --help
# shows, and -b as optional wherever --help shows it.
LANG=uk_UA.UTF-8 LANGUAGE='' LC_ALL='' LC_MESSAGES='' "${quiet[@]}" "${program[tivlan-cli]}" --help >"$work/tivlan-cli.uk.help"
check "uk: tivlan-cli --help is in Ukrainian" grep -q "^Коди завершення" "$work/tivlan-cli.uk.help"
tr -s ' \n' '  ' <"$work/uk.tivlan-cli.txt" >"$work/uk.tivlan-cli.flat"
while read -r code words; do
  check "uk: tivlan-cli(1) explains exit code $code in the Ukrainian --help's words ($words)" \
    env LC_ALL=C.UTF-8 grep -qiF -- "$words" "$work/uk.tivlan-cli.flat"
done < <(sed -nE 's/^ +([0-9]+)  +([^ (:,]+) ([^ (:,]+).*/\1 \2 \3/p' "$work/tivlan-cli.uk.help")
while read -r option; do
  check "uk: tivlan-cli(1) explains $option of the Ukrainian --help" explains "$work/uk.tivlan-cli.txt" "$option"
done < <(grep -oE -- '(^|[ ,[])--?[a-zA-Z][a-zA-Z-]*' "$work/tivlan-cli.uk.help" | tr -d ' ,[' | sort -u)
check "uk: tivlan-cli --help shows [-b ШВИДКІСТЬ] as the Russian shows [-b СКОРОСТЬ]" \
  test "$(grep -c '\[-b ШВИДКІСТЬ\]' "$work/tivlan-cli.uk.help")" -eq "$(grep -c '\[-b СКОРОСТЬ\]' "$work/tivlan-cli.help")"

exit $((failures > 0))
