#!/usr/bin/env bash
# The collection as its users meet it before it runs: ansible-doc shows each module's options and return
# values, ansible-galaxy builds it into tivlan-printer-X.Y.Z.tar.gz with the files a collection needs,
# and no file carries a shebang (the modules run through Ansible, never as programs).
#   doc_and_build.sh COLLECTION_DIR
set -uo pipefail
collection=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
export LC_ALL=C.UTF-8 ANSIBLE_NOCOLOR=1
work=$(mktemp -d /tmp/tivlan-collection.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/collections/ansible_collections/tivlan" "$work/home"
ln -s "$collection" "$work/collections/ansible_collections/tivlan/printer"
export ANSIBLE_COLLECTIONS_PATH=$work/collections HOME=$work/home ANSIBLE_LOCAL_TEMP=$work/tmp

quietly() { "$@" >/dev/null 2>&1; }
# lacks PATTERN TEXT: no line of TEXT matches PATTERN.
lacks() { ! grep -q "$1" <<<"$2"; }
listed=$(ansible-doc -t module -l tivlan.printer 2>&1)
check "ansible-doc lists the header module" grep -q "^tivlan.printer.header " <<<"$listed"
check "ansible-doc lists the status module" grep -q "^tivlan.printer.status " <<<"$listed"

header=$(ansible-doc tivlan.printer.header 2>&1)
check "ansible-doc tivlan.printer.header: exit 0" test $? = 0
for word in "- lines" "- src" "- port" "- baud" "- max_length" "- backup" "- backup_dir" "- tivlan_cli" \
  "default: auto" "/.local/state/tivlan/backups" "check_mode" "diff_mode" \
  "- changed_lines" "- before" "- backup_file" "- device" "- flags" "- kind" "- rc" "EXAMPLES:" \
  "- written" "- unconfirmed" "- not_written" "- verified" "- mismatched" "- held" "- lines"; do
  check "header's documentation shows '$word'" grep -qF -- "$word" <<<"$header"
done
check "header's return values are documented for a failure too" lacks "returned: success" "$header"
status=$(ansible-doc tivlan.printer.status 2>&1)
check "ansible-doc tivlan.printer.status: exit 0" test $? = 0
for word in "- port" "- baud" "- tivlan_cli" "- printer_ok" "- flags" "- status" "- kind"; do
  check "status's documentation shows '$word'" grep -qF -- "$word" <<<"$status"
done

check "status's return values are documented for a failure too" lacks "returned: success" "$status"

check "no file of the collection starts with a shebang" test -z "$(grep -rlI --include='*.py' '^#!' "$collection")"

for playbook in "$collection"/examples/*.yml; do
  [[ $(basename "$playbook") == inventory.yml ]] && continue
  check "ansible-playbook --syntax-check examples/$(basename "$playbook")" \
    quietly ansible-playbook --syntax-check -i "$collection/examples/inventory.yml" "$playbook"
done
inventory=$(ansible-inventory -i "$collection/examples/inventory.yml" --list 2>/dev/null)
ports=$(grep -c '"tivlan_port"' <<<"$inventory")
check "the example inventory: shops, each naming its port and its shop" \
  test "$ports" -gt 1 -a "$ports" -eq "$(grep -c '"shop_name"' <<<"$inventory")"

version=$(sed -n 's/^version: *//p' "$collection/galaxy.yml")
check "galaxy.yml: a SemVer version" grep -qE '^[0-9]+\.[0-9]+\.[0-9]+$' <<<"$version"
ansible-galaxy collection build "$collection" --output-path "$work/out" >"$work/build.log" 2>&1
check "ansible-galaxy collection build: exit 0" test $? = 0
tarball=$work/out/tivlan-printer-$version.tar.gz
check "the build is tivlan-printer-$version.tar.gz" test -f "$tarball"
contents=$(tar -tzf "$tarball" 2>/dev/null)
for file in MANIFEST.json FILES.json README.md LICENSE CHANGELOG.md meta/runtime.yml plugins/modules/header.py \
  plugins/modules/status.py plugins/module_utils/tivlan_cli.py plugins/module_utils/header_lines.py \
  plugins/module_utils/texts.py plugins/doc_fragments/tivlan_cli.py examples/inventory.yml \
  examples/shops.yml examples/restore.yml; do
  check "the build holds $file" grep -qxF "$file" <<<"$contents"
done
check "MANIFEST.json names the licence" grep -q '"license": \[' <(tar -xzOf "$tarball" MANIFEST.json 2>/dev/null)
check "the build holds no byte code" lacks '__pycache__\|\.pyc$' "$contents"

echo "collection documentation and build: $failures failed"
[[ $failures -eq 0 ]]
