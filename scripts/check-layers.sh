#!/usr/bin/env bash
# Fails when a source file includes a header against the layers:
#   scripts/check-layers.sh [ROOT]      (default: this tree)
#
# Arrows point down only (app/ and cli/ over vcl/ and job/, job/ over
# link/, link/ over platform/); text/, the codecs and the COM names, is
# below them all and includes nothing else of the project; vcl/, the form
# library, knows no printer, no platform/ and no text/ (not the code page
# either: the program gives an edit its character filter); sim/ talks to the rest over the wire alone; link/internal/ is for
# the link, its tests, its fuzzers and its benchmarks. i18n/, the catalogue,
# stands on the standard library alone, and the platform and the link, which
# say nothing to a person, never use it. A path with ".." would
# step around all of this, so the program's own folders never use one.
# Both #include "..." and #include <...> are checked. Outside the harnesses
# (tests/, fuzz/, bench/) no file sets a TIVLAN_COM variable (setenv, putenv,
# qputenv, SetEnvironmentVariable): a program resolves COMn to its device
# once and opens the device, never by pointing a COM at it in its own
# environment. Prints every line that breaks a rule, as FILE:LINE, and exits
# 1 when there is one.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# FOLDER  the folders whose headers it may not include
rules=(
  "text platform link vcl job app cli sim i18n"
  "platform link vcl app cli sim i18n"
  "link vcl app cli sim i18n"
  "vcl link job platform text app cli sim"
  "sim link vcl app cli"
  "job vcl app cli sim"
  "cli vcl app sim"
  "app cli sim"
  "i18n platform link vcl job app cli sim text"
)
# Where link/internal/ may be included.
internal_allowed="link tests fuzz bench"

found=0

# report FILE:LINE:TEXT RULE
report() {
  echo "${1#"$root"/}  <- $2"
  found=1
}

# includes FOLDER: every include line of the C++ files below ROOT/FOLDER, as FILE:LINE:TEXT
includes() {
  [[ -d $root/$1 ]] || return 0
  grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$root/$1"
}

for rule in "${rules[@]}"; do
  read -r folder forbidden <<<"$rule"
  pattern=$(tr ' ' '|' <<<"$forbidden")
  while IFS= read -r line; do
    [[ -n $line ]] && report "$line" "$folder/ may not include $forbidden"
  done < <(includes "$folder" | grep -E "#[[:space:]]*include[[:space:]]*[<\"](${pattern})/")
  while IFS= read -r line; do
    [[ -n $line ]] && report "$line" "$folder/ names headers by their folders, never through .."
  done < <(includes "$folder" | grep -E "#[[:space:]]*include[[:space:]]*[<\"]([^>\"]*/)?\.\./")
done

while IFS= read -r dir; do
  name=$(basename "$dir")
  [[ " $internal_allowed " == *" $name "* ]] && continue
  while IFS= read -r line; do
    [[ -n $line ]] && report "$line" "only ${internal_allowed// /\/, }/ may include link/internal/"
  done < <(includes "$name" | grep -E 'link/internal/')
done < <(find "$root" -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name 'build*')

# Where a program's own environment may point a COM at a device.
env_allowed="tests fuzz bench"
setters='(^|[^A-Za-z0-9_])(setenv|putenv|_putenv|_wputenv|qputenv|SetEnvironmentVariable[AW]?)[[:space:]]*\('
while IFS= read -r dir; do
  name=$(basename "$dir")
  [[ " $env_allowed " == *" $name "* ]] && continue
  # The files that name a COM variable, and in them each call that sets a variable.
  while IFS= read -r file; do
    while IFS= read -r line; do
      [[ -n $line ]] && report "$file:$line" "only ${env_allowed// /\/, }/ may set a TIVLAN_COM variable"
    done < <(grep -nE "$setters" "$file" | grep -vE '^[0-9]+:[[:space:]]*//')
  done < <(grep -rlE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' 'TIVLAN_COM' "$dir")
done < <(find "$root" -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name 'build*')

if [[ $found -eq 0 ]]; then
  echo "layers: every include follows them, and no program sets a COM variable"
fi
exit $found
