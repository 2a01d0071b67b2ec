#!/usr/bin/env bash
# The collection as Ansible's own checkers see it: ansible-lint's production profile over the whole
# collection (galaxy.yml, meta/, the example playbooks), and ansible-test's sanity tests that run on this
# machine without a network. ansible-test wants the collection at .../ansible_collections/tivlan/printer,
# so both run on a copy in a temporary folder, with a home of their own there.
#
# Not run: the sanity tests that first build a virtual environment and install their tools into it with
# pip (ansible-doc, import, pep8, pylint, runtime-metadata, validate-modules, yamllint): ansible-test
# fetches pip itself from the network for that, whatever is installed. ansible-doc itself runs in
# doc_and_build.sh. pslint has no PowerShell to look at and passes empty.
#   lint_and_sanity.sh COLLECTION_DIR
set -uo pipefail
collection=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
work=$(mktemp -d /tmp/tivlan-sanity.XXXXXX)
trap 'rm -rf "$work"' EXIT
copy=$work/collections/ansible_collections/tivlan/printer
mkdir -p "$(dirname "$copy")" "$work/home"
cp -r "$collection" "$copy"
find "$copy" -name __pycache__ -prune -exec rm -rf {} +
export HOME=$work/home ANSIBLE_COLLECTIONS_PATH=$work/collections ANSIBLE_LOCAL_TEMP=$work/tmp \
  LC_ALL=C.UTF-8 NO_COLOR=1 ANSIBLE_NOCOLOR=1 ANSIBLE_FORCE_COLOR=0

cd "$copy" || exit 1
lint=$(ansible-lint --offline --nocolor --profile production 2>&1)
check "ansible-lint --profile production passes" test $? = 0
printf '%s\n' "$lint"

python=$(python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
skipped=(ansible-doc import pep8 pylint runtime-metadata validate-modules yamllint)
sanity=$(ansible-test sanity --python "$python" "${skipped[@]/#/--skip-test=}" 2>&1)
code=$?
check "ansible-test sanity (the tests that run offline) passes" test $code = 0
printf '%s\n' "$sanity"
for test in compile future-import-boilerplate metaclass-boilerplate use-argspec-type-path shebang \
  line-endings no-smart-quotes symlinks; do
  check "ansible-test ran the sanity test $test" grep -qF "Running sanity test \"$test\"" <<<"$sanity"
done

echo "collection lint and sanity: $failures failed"
[[ $failures -eq 0 ]]
