#!/usr/bin/env bash
# The layer check against small trees: each include against the layers alone
# makes it fail, and the same include where it is allowed passes; so does a
# program that sets a TIVLAN_COM variable, against a harness that may.
#   tests/layers/check_layers_test.sh CHECK_SCRIPT
set -uo pipefail
check_script=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# verdict FILE TEXT: what the check says of a tree that holds only FILE with
# TEXT (a \n in it starts a new line)
verdict() {
  rm -rf "${tree:?}"/*
  mkdir -p "$tree/$(dirname "$1")"
  printf '%b\n' "$2" >"$tree/$1"
  if bash "$check_script" "$tree" >/dev/null; then echo pass; else echo fail; fi
}

# FILE|LINE|EXPECTED
cases=(
  'link/serial_link.cpp|#include "vcl/Forms.h"|fail'
  'link/serial_link.cpp|#include "app/Unit1.h"|fail'
  'platform/posix/comm.cpp|#include <vcl/Forms.h>|fail'
  'platform/comm.h|  #  include "link/link.h"|fail'
  'vcl/Forms.cpp|#include "link/link.h"|fail'
  'vcl/StdCtrls.cpp|#include "text/codepage.h"|fail'
  'vcl/win32/StdCtrls.cpp|#include "text/codepage.h"|fail'
  'vcl/qt/StdCtrls.cpp|#include <text/codepage.h>|fail'
  'vcl/StdCtrls.cpp|#include "platform/comm.h"|fail'
  'sim/server.cpp|#include "link/link.h"|fail'
  'text/codepage.cpp|#include "platform/comm.h"|fail'
  'text/utf8.h|#include "job/line_rules.h"|fail'
  'text/com_name.cpp|#include <link/link.h>|fail'
  'cli/main.cpp|#include "vcl/Forms.h"|fail'
  'app/Unit1.cpp|#include "link/internal/link_state.h"|fail'
  'cli/main.cpp|#include "link/internal/host_frame.h"|fail'
  'app/Unit1.cpp|#include "../link/link.h"|fail'
  'app/Unit1.cpp|#include "link/link.h"|pass'
  'app/Unit1.cpp|#include "vcl/Forms.h"|pass'
  'app/Unit1.cpp|#include "text/codepage.h"|pass'
  'cli/main.cpp|#include "link/link.h"|pass'
  'link/serial_link.cpp|#include "link/internal/link_state.h"|pass'
  'link/serial_link.cpp|#include "platform/comm.h"|pass'
  'tests/link/feed.h|#include "link/internal/reply_parser.h"|pass'
  'fuzz/fuzz_reply_parser.cpp|#include "link/internal/reply_parser.h"|pass'
  'bench/link_session.cpp|#include "link/internal/link_state.h"|pass'
  'sim/server.cpp|#include "text/codepage.h"|pass'
  'link/command_names.cpp|#include "text/codepage.h"|pass'
  'job/line_rules.cpp|#include "text/utf8.h"|pass'
  'platform/posix/comm.cpp|#include "text/com_name.h"|pass'
  'text/codepage.cpp|#include "text/cp1251_table.h"|pass'
  'vcl/Forms.cpp|// #include "link/link.h" in a comment|pass'
  'cli/posix/port_target.cpp|::setenv("TIVLAN_COM1", path, 1);|fail'
  'cli/posix/port_target.cpp|const std::string name = "TIVLAN_COM" + std::to_string(n);\n  setenv(name.c_str(), path, 1);|fail'
  'app/tivlan.cpp|putenv(const_cast<char*>("TIVLAN_COM3=/dev/ttyUSB0"));|fail'
  'cli/win32/port_target.cpp|::SetEnvironmentVariableA("TIVLAN_COM2", "COM5");|fail'
  'vcl/qt/Forms.cpp|qputenv("TIVLAN_COM1", "/dev/ttyUSB0");|fail'
  'tests/support/pty_peer.cpp|::setenv("TIVLAN_COM1", path, 1);|pass'
  'bench/link_session.cpp|::setenv("TIVLAN_COM1", path, 1);|pass'
  'fuzz/fuzz_port_map.cpp|::setenv("TIVLAN_COM1", path, 1);|pass'
  'vcl/qt/Forms.cpp|qputenv("QT_QPA_PLATFORMTHEME", "generic");|pass'
  'platform/posix/port_map.cpp|const char* value = std::getenv("TIVLAN_COM1");|pass'
  'cli/main.cpp|// never ::setenv("TIVLAN_COM1", path, 1) here|pass'
  'cli/main.cpp|::unsetenv("TIVLAN_COM1");|pass'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$c"
  check "$file with '$line': $expected" test "$(verdict "$file" "$line")" = "$expected"
done
exit $((failures > 0))
