# The module tivlan.printer.header: makes the receipt printer of the managed host hold eight header
# lines, by running `tivlan-cli apply --json` there. tivlan-cli reads the lines first and writes only
# those that differ, so the module changes something only when a line had to be written.

from __future__ import annotations

DOCUMENTATION = r"""
---
module: header
short_description: Make a fiscal receipt printer hold a receipt header
version_added: "5.0.0"
description:
  - Makes the receipt printer on the managed host hold the eight header lines given (six header lines
    printed at the top of every receipt, then two lines of advertising text).
  - Runs C(tivlan-cli apply --json) on the managed host. The printer's status is checked, its eight lines
    are read, only the lines that differ are written, and those are read back and compared.
  - Idempotent. The task is C(changed) only when a line had to be written. A second run with the same
    lines reads the printer and writes nothing.
  - In check mode the lines are read and compared and nothing is written (and no backup is taken);
    C(changed) says whether a line would be written.
  - In diff mode the printer's lines before and the lines it should hold are shown, one line each.
  - The lines travel to the printer as Windows-1251 bytes. Each line may hold only characters that
    Windows-1251 carries, no control characters, and at most 36 characters (or C(max_length)).
options:
  lines:
    description:
      - The eight lines the printer should hold, in order; lines 1 to 6 are the header, 7 and 8 the
        advertising text. An empty string is an empty line.
      - Exactly eight strings. Templates and per-host variables make each shop's lines.
      - Exactly one of C(lines) and C(src) is required.
    type: list
    elements: str
  src:
    description:
      - A header file on the managed host, as C(tivlan-cli read -o) writes it (UTF-8 text, exactly eight
        lines). A backup taken by this module is such a file, so restoring is C(src) pointing at it.
      - Exactly one of C(lines) and C(src) is required.
    type: path
  port:
    description:
      - The printer's port on the managed host. C(COMn) as in the Tivlan window (COM1 to COM8, mapped to
        devices as C(tivlan-cli ports) shows), a device path such as C(/dev/ttyUSB0) or a
        C(/dev/serial/by-id/) name, or C(auto).
      - C(auto) tries every COM that leads to a device, in COM order, at each rate with a short wait, and
        uses the first printer that answers cleanly; the result names the port, device and rate found.
    type: str
    default: auto
  baud:
    description:
      - The printer's baud rate, or C(auto) to find it (the status command at each rate, half a second
        each).
    type: str
    choices: ["9600", "19200", "57600", "115200", "auto"]
    default: auto
  max_length:
    description:
      - Lines longer than 36 characters are refused unless this allows them (up to 218), for printers with
        wider paper.
    type: int
  backup:
    description:
      - Before the first line is written, save the eight lines the printer held as a header file in
        C(backup_dir), named after the port and the local time (C(COM1-20261218-143000.txt)). Nothing is
        saved when nothing differs, nor in check mode. The file's path is returned as C(backup_file).
    type: bool
    default: false
  backup_dir:
    description:
      - Where backups go on the managed host; created when missing.
      - The default is in the home of the user the module runs as.
    type: path
    default: ~/.local/state/tivlan/backups
  tivlan_cli:
    description:
      - The tivlan-cli program on the managed host, as a path or as a name looked up in C(PATH).
    type: str
    default: tivlan-cli
requirements:
  - The package C(tivlan) (which holds C(tivlan-cli)) on every managed host.
  - The user the module runs as may open the serial device (on Debian, a member of the C(dialout) group).
notes:
  - The module runs C(tivlan-cli) with an argument list, never through a shell.
  - The lines are passed to C(tivlan-cli) on its standard input; C(src) is read by C(tivlan-cli) itself.
  - A failure reports the message of C(tivlan-cli), its exit code as C(rc) and the kind of error as
    C(kind). When the job stopped after some lines were written, the task is failed and C(changed).
seealso:
  - module: tivlan.printer.status
attributes:
  check_mode:
    description: Reads and compares, writes nothing, takes no backup; reports whether it would change.
    support: full
  diff_mode:
    description: Shows the printer's eight lines before and the eight lines it should hold.
    support: full
  platform:
    description: Runs on the managed host, where the printer is.
    platforms: posix
author:
  - Tivlan maintainers (@tivlan)
"""

EXAMPLES = r"""
- name: The shop's header, from host variables
  tivlan.printer.header:
    port: "{{ tivlan_port }}"
    baud: "19200"
    lines:
      - "{{ shop_name }}"
      - "{{ shop_address }}"
      - "ІПН {{ shop_tax_number }}"
      - "тел. {{ shop_phone }}"
      - ""
      - ""
      - "Дякуємо за покупку!"
      - "{{ advert | default('') }}"
    backup: true

- name: Let the printer be found (port and rate)
  tivlan.printer.header:
    lines: "{{ header_lines }}"

- name: Restore a backup
  tivlan.printer.header:
    port: COM1
    src: /home/kassa/.local/state/tivlan/backups/COM1-20261218-143000.txt
"""

RETURN = r"""
changed_lines:
  description: The line numbers (1 to 8) written, or in check mode those that would be written.
  returned: success
  type: list
  elements: int
  sample: [3, 7]
before:
  description: The eight lines the printer held before (as read first).
  returned: success
  type: list
  elements: str
  sample: ["Shop 1", "5 Main Street", "", "", "", "", "Thank you!", ""]
lines:
  description: The eight lines the printer should hold (the lines given, or those of C(src)).
  returned: success
  type: list
  elements: str
port:
  description: The port used (for C(port=auto), the COM where the printer was found).
  returned: always
  type: str
  sample: COM3
device:
  description: The device the port leads to.
  returned: always
  type: str
  sample: /dev/ttyUSB0
baud:
  description: The baud rate used (for C(baud=auto), the one found).
  returned: always
  type: int
  sample: 19200
status:
  description: The six status bytes of the printer's last answer, in hex; null when it gave none.
  returned: always
  type: str
  sample: "00 00 00 00 00 00"
flags:
  description: The text of every status flag set in the printer's last answer.
  returned: always
  type: list
  elements: str
  sample: []
backup_file:
  description: The backup taken before writing, or null when none was taken.
  returned: success
  type: str
  sample: /home/kassa/.local/state/tivlan/backups/COM3-20261218-143000.txt
rc:
  description: The exit code of C(tivlan-cli) (0 done, 1 printer error, 2 no reply, 3 port not opened, 4 a
    line read back differently, 5 the line to the printer was lost, 6 in check mode, some line differs).
  returned: failure
  type: int
kind:
  description: The kind of error C(tivlan-cli) named (C(no_reply), C(refused), C(checksum), C(line_lost),
    C(printer_status), C(mismatch), C(port), C(usage), C(header_file), C(output), C(interrupted)), or
    C(program) when C(tivlan-cli) could not be run.
  returned: failure
  type: str
  sample: no_reply
"""

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.tivlan.printer.plugins.module_utils import tivlan_cli

HEADER_LINE_COUNT = 8


def header_file_text(lines):
    """Eight lines as a header file: each line ends with a newline."""
    return "".join(line + "\n" for line in lines)


def lines_of_file(path):
    """The lines of a header file for the module's own report (tivlan-cli checks the file itself)."""
    try:
        with open(path, "rb") as handle:
            text = handle.read().decode("utf-8-sig", errors="replace")
    except OSError:
        return None
    lines = text.replace("\r\n", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def diff_of(before, after, port, source):
    return {
        "before_header": "%s: the printer's lines" % port,
        "after_header": source,
        "before": "\n".join(before),
        "after": "\n".join(after),
    }


def main():
    module = AnsibleModule(
        argument_spec=dict(
            lines=dict(type="list", elements="str"),
            src=dict(type="path"),
            port=dict(type="str", default="auto"),
            baud=dict(type="str", default="auto", choices=tivlan_cli.BAUD_CHOICES),
            max_length=dict(type="int"),
            backup=dict(type="bool", default=False),
            backup_dir=dict(type="path", default="~/.local/state/tivlan/backups"),
            tivlan_cli=dict(type="str", default="tivlan-cli"),
        ),
        mutually_exclusive=[("lines", "src")],
        required_one_of=[("lines", "src")],
        supports_check_mode=True,
    )
    params = module.params
    lines = params["lines"]
    if lines is not None and len(lines) != HEADER_LINE_COUNT:
        tivlan_cli.fail(module, "lines: exactly %d lines are needed, %d given" % (HEADER_LINE_COUNT, len(lines)),
                        None, "header_file")

    program = tivlan_cli.find_program(module, params["tivlan_cli"])
    args = [program, "apply", "-p", params["port"], "-b", params["baud"], "--json"]
    if params["max_length"] is not None:
        args += ["--max-length", str(params["max_length"])]
    if module.check_mode:
        args.append("--check")
    elif params["backup"]:
        backup_dir = os.path.expanduser(params["backup_dir"])
        try:
            os.makedirs(backup_dir, mode=0o700, exist_ok=True)
        except OSError as error:
            tivlan_cli.fail(module, "backup_dir %s cannot be created: %s" % (backup_dir, error.strerror), None,
                            "output")
        args += ["--backup", backup_dir]
    if lines is not None:
        args.append("-")
        data = header_file_text(lines)
        wanted = list(lines)
        source = "lines"
    else:
        args.append(params["src"])
        data = None
        wanted = lines_of_file(params["src"])
        source = params["src"]

    rc, result, err = tivlan_cli.run(module, args, data)
    written = (result.get("written") or []) + (result.get("unconfirmed") or [])
    succeeded = rc == tivlan_cli.EXIT_DONE or (module.check_mode and rc == tivlan_cli.EXIT_WOULD_CHANGE)
    if not succeeded:
        # A job that stopped after writing some lines has changed the printer all the same.
        tivlan_cli.fail_with(module, rc, result, err, changed=bool(written), changed_lines=written,
                             before=result.get("before"), lines=wanted, backup_file=result.get("backup"))

    before = result.get("before") or []
    report = tivlan_cli.connection_fields(result)
    report.update(
        changed=bool(result.get("changed")),
        changed_lines=result.get("changed_lines") or [],
        before=before,
        lines=wanted,
        backup_file=result.get("backup"),
    )
    if module._diff and wanted is not None:
        report["diff"] = diff_of(before, wanted, report["port"], source)
    module.exit_json(**report)


if __name__ == "__main__":
    main()
