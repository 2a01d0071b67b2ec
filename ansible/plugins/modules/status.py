# The module tivlan.printer.status: the status of the managed host's receipt printer, by running
# `tivlan-cli status --json` there. It changes nothing; a status flag the printer reports is
# information for the fleet's report, not a failure.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: status
short_description: Report the status of a fiscal receipt printer
version_added: "5.0.0"
description:
  - Asks the receipt printer on the managed host for its status (one status command, nothing else) by
    running C(tivlan-cli status --json) there, and returns the six status bytes and the text of every
    status flag set.
  - Never changes anything, so C(changed) is always false.
  - A status flag set (out of paper, for example) does not fail the task; C(printer_ok) is false then.
    Everything else that keeps the printer's status from being known fails it - no answer, a port that
    does not open, a frame the printer refused (0x15), a reply with a bad checksum or otherwise garbled.
extends_documentation_fragment:
  - tivlan.printer.tivlan_cli
seealso:
  - module: tivlan.printer.header
attributes:
  check_mode:
    description: Runs the same in check mode, as it only reads.
    support: full
  diff_mode:
    description: Nothing changes, so there is nothing to show.
    support: none
  platform:
    description: Runs on the managed host, where the printer is.
    platforms: posix
author:
  - Tivlan maintainers (@tivlan)
"""

EXAMPLES = r"""
- name: Every shop's printer status
  tivlan.printer.status:
    port: "{{ tivlan_port }}"
  register: printer

- name: Shops whose printer needs attention
  ansible.builtin.debug:
    msg: "{{ inventory_hostname }}: {{ printer.flags | join(', ') }}"
  when: not printer.printer_ok
"""

RETURN = r"""
port:
  description: The port used (for C(port=auto), the COM where the printer was found); null when the job
    did not get that far.
  returned: always
  type: str
  sample: COM1
device:
  description: The device the port leads to.
  returned: always
  type: str
  sample: /dev/ttyUSB0
baud:
  description: The baud rate used (for C(baud=auto), the one found); null when none was.
  returned: always
  type: int
  sample: 19200
status:
  description: The printer's six status bytes in hex; null when it gave no answer.
  returned: always
  type: str
  sample: "00 00 01 00 00 00"
flags:
  description: The message of every status flag set, in Russian as the Tivlan window shows it. Empty when
    none is set.
  returned: always
  type: list
  elements: str
printer_ok:
  description: True when the printer answered and no status flag is set; false on a failure.
  returned: always
  type: bool
  sample: false
msg:
  description: The message of C(tivlan-cli) (what failed, with the port).
  returned: failure
  type: str
rc:
  description: The exit code of C(tivlan-cli) (1 refused or a bad checksum, 2 no reply, 3 port not opened,
    5 the line was lost, ...).
  returned: failure
  type: int
kind:
  description: The kind of error C(tivlan-cli) named (C(no_reply), C(port), C(line_lost), C(checksum),
    C(refused), ...), or C(program) when C(tivlan-cli) could not be run.
  returned: failure
  type: str
"""

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.tivlan.printer.plugins.module_utils import tivlan_cli

# The error kind tivlan-cli names when the printer answered cleanly with a status flag set.
KIND_PRINTER_STATUS = "printer_status"


def main():
    module = AnsibleModule(
        argument_spec=tivlan_cli.module_options(),
        supports_check_mode=True,
    )
    params = module.params
    program = tivlan_cli.find_program(module, params["tivlan_cli"])
    args = [program, "status", "-p", params["port"], "-b", params["baud"], "--json"]
    rc, result, err = tivlan_cli.run(module, args, changed=False, printer_ok=False)
    # A status flag is the answer asked for; any other error (a refusal, a bad checksum) is a failure.
    flagged = tivlan_cli.error_of(result).get("kind") == KIND_PRINTER_STATUS
    if rc != tivlan_cli.EXIT_DONE and not flagged:
        tivlan_cli.fail_with(module, rc, result, err, changed=False, printer_ok=False)
    report = tivlan_cli.connection_fields(result)
    report.update(changed=False, printer_ok=rc == tivlan_cli.EXIT_DONE and not report["flags"])
    module.exit_json(**report)


if __name__ == "__main__":
    main()
