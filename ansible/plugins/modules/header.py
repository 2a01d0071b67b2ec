# The module tivlan.printer.header: makes the receipt printer of the managed host hold eight header
# lines, by running `tivlan-cli apply --json` there. tivlan-cli reads the lines first and writes only
# those that differ, so the module changes something only when a line had to be written.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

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
  - In diff mode the printer's lines before and the lines it should hold are shown, each of the eight on
    a line of its own (an empty line shows as an empty line).
  - The lines travel to the printer as Windows-1251 bytes. Each line may hold only characters that
    Windows-1251 carries, no control characters (no line break, no carriage return), no byte-order mark,
    and at most 36 characters (or C(max_length)). A line that breaks a rule is refused before the
    printer is asked anything, with a message naming the option and the line (C(lines[3]), C(src) and
    its line number, C(max_length)); a line is never altered on its way to the printer.
  - Every result, failed or not, carries the account of the job, line by line, as C(tivlan-cli) gives
    it. A line is C(written) only when the printer confirmed its write. It is C(not_written) when the
    printer said it did not carry the write out (it refused the frame with 0x15 in place of a reply, or
    its reply's status named a syntax error, an invalid command or a command not allowed), when the
    frame never left the port, and for every line after the job stopped. Every other outcome of a
    line's write (no reply, a reply cut short or garbled, any other status error) leaves it
    C(unconfirmed) - the printer may hold it or not.
options:
  lines:
    description:
      - The eight lines the printer should hold, in order; lines 1 to 6 are the header, 7 and 8 the
        advertising text. An empty string is an empty line.
      - Exactly eight strings. Templates and per-host variables make each shop's lines.
      - Each element must be a string as written. A null (a bare C(-) in YAML), a number or a boolean is
        refused rather than turned into text (quote it).
      - Exactly one of C(lines) and C(src) is required.
    type: list
    elements: raw
  src:
    description:
      - A header file on the managed host, as C(tivlan-cli read -o) writes it (UTF-8 text, exactly eight
        lines). A backup taken by this module is such a file, so restoring is C(src) pointing at it.
      - Read as C(tivlan-cli) reads a header file. A newline ends each line (the one after the 8th is
        optional); CRLF line ends, one UTF-8 byte-order mark at the start, and UTF-16 with its
        byte-order mark are accepted. Each line keeps the rules of C(lines).
      - Exactly one of C(lines) and C(src) is required.
    type: path
  max_length:
    description:
      - Lines longer than 36 characters are refused unless this allows them (0 to 218), for printers with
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
extends_documentation_fragment:
  - tivlan.printer.tivlan_cli
notes:
  - The lines (of C(lines), or of C(src) as read by the module) are checked by the module and passed to
    C(tivlan-cli) on its standard input as a UTF-8 header file; as no line holds a line break, a carriage
    return or a byte-order mark, C(tivlan-cli) reads exactly those lines.
  - A failure reports the message of C(tivlan-cli), its exit code as C(rc) and the kind of error as
    C(kind), with the account of the job. When the job stopped after a line was written or left
    unconfirmed, the task is failed and C(changed).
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
  description:
    - The line numbers (1 to 8) the printer confirmed it wrote (the same as C(written)).
    - In check mode, the lines that differ, which would be written.
  returned: always
  type: list
  elements: int
  sample: [3, 7]
written:
  description: The line numbers (1 to 8) whose write the printer confirmed.
  returned: always
  type: list
  elements: int
  sample: [3, 7]
unconfirmed:
  description: The line numbers (1 to 8) sent whose write the printer did not confirm (no reply, a reply
    cut short or garbled, a status error other than a syntax error, an invalid command or a command not
    allowed); the printer may hold them or not.
  returned: always
  type: list
  elements: int
  sample: []
not_written:
  description: The line numbers (1 to 8) of the lines that differ and were not written (refused by the
    printer, never sent, or after the job stopped).
  returned: always
  type: list
  elements: int
  sample: []
verified:
  description: The line numbers (1 to 8) read back after the write and found as written.
  returned: always
  type: list
  elements: int
  sample: [3, 7]
mismatched:
  description: The line numbers (1 to 8) read back after the write with another text.
  returned: always
  type: list
  elements: int
  sample: []
before:
  description: The eight lines the printer held before (as read first); null when they were not read
    (the job stopped earlier).
  returned: always
  type: list
  elements: str
  sample: ["Shop 1", "5 Main Street", "", "", "", "", "Thank you!", ""]
lines:
  description: The eight lines the printer should hold (the lines given, or those of C(src)); null when
    C(src) could not be read.
  returned: always
  type: list
  elements: str
held:
  description: What the printer holds as far as the job knows, line by line (the text of a line read,
    or written and confirmed), null for every other line; null when tivlan-cli gave no account.
  returned: always
  type: list
  elements: str
port:
  description: The port used (for C(port=auto), the COM where the printer was found); null when the job
    did not get that far.
  returned: always
  type: str
  sample: COM3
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
  description: The backup taken before writing (also when the job then failed), or null when none was
    taken.
  returned: always
  type: str
  sample: /home/kassa/.local/state/tivlan/backups/COM3-20261218-143000.txt
msg:
  description: The message of C(tivlan-cli), or the module's own when it refused the task's options.
  returned: failure
  type: str
rc:
  description: The exit code of C(tivlan-cli) (1 printer error, 2 no reply, 3 port not opened, 4 a line
    read back differently, 5 the line to the printer was lost, 64 bad usage, 74 a backup that cannot be
    saved, ...); null when the module refused the task before running it.
  returned: failure
  type: int
kind:
  description: The kind of error C(tivlan-cli) named (C(no_reply), C(refused), C(checksum), C(line_lost),
    C(printer_status), C(mismatch), C(port), C(usage), C(output), C(interrupted), ...), C(header_file)
    when the module refused a line or the C(src) file, C(output) when C(backup_dir) cannot be created,
    or C(program) when C(tivlan-cli) could not be run or gave no account.
  returned: failure
  type: str
  sample: no_reply
"""

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.tivlan.printer.plugins.module_utils import header_lines, texts, tivlan_cli

KIND_HEADER_FILE = "header_file"
KIND_OUTPUT = "output"


def unknown_account():
    """The account when tivlan-cli gave none: no line is known to be in any state."""
    fields = {field: None for field in tivlan_cli.ACCOUNT_FIELDS}
    fields.update(before=None, held=None, changed_lines=[], backup_file=None)
    return fields


def untouched_account():
    """The account of a task refused before tivlan-cli ran: nothing was sent."""
    fields = {field: [] for field in tivlan_cli.ACCOUNT_FIELDS}
    fields.update(before=None, held=None, changed_lines=[], backup_file=None, port=None, device=None,
                  baud=None, status=None, flags=[])
    return fields


def refuse(module, message, kind, lines):
    tivlan_cli.fail(module, message, None, kind, changed=False, lines=lines, **untouched_account())


def wanted_lines(module, params, max_length):
    """The eight lines the printer should hold, checked; the task is refused on any fault."""
    if params["lines"] is not None:
        problem = header_lines.lines_problem(params["lines"], max_length)
        if problem:
            refuse(module, problem, KIND_HEADER_FILE, None)
        return list(params["lines"]), texts.DIFF_AFTER_LINES
    lines, problem = header_lines.read_file(params["src"], max_length)
    if problem:
        refuse(module, problem, KIND_HEADER_FILE, None)
    return lines, texts.DIFF_AFTER_SRC.format(path=params["src"])


def file_text(lines):
    """Eight lines as a diff shows them: each on a line of its own, with its newline."""
    return "".join(line + "\n" for line in lines)


def diff_of(before, after, port, source):
    return {
        "before_header": texts.DIFF_BEFORE.format(port=port),
        "after_header": source,
        "before": file_text(before),
        "after": file_text(after),
    }


def main():
    module = AnsibleModule(
        argument_spec=tivlan_cli.module_options(
            lines={"type": "list", "elements": "raw"},
            src={"type": "path"},
            max_length={"type": "int"},
            backup={"type": "bool", "default": False},
            backup_dir={"type": "path", "default": "~/.local/state/tivlan/backups"},
        ),
        mutually_exclusive=[("lines", "src")],
        required_one_of=[("lines", "src")],
        supports_check_mode=True,
    )
    params = module.params
    max_length = header_lines.DEFAULT_MAX_LENGTH
    if params["max_length"] is not None:
        problem = header_lines.max_length_problem(params["max_length"])
        if problem:
            refuse(module, problem, "usage", None)
        max_length = params["max_length"]
    wanted, source = wanted_lines(module, params, max_length)

    program = tivlan_cli.find_program(module, params["tivlan_cli"])
    args = [program, "apply", "-p", params["port"], "-b", params["baud"], "--json"]
    if params["max_length"] is not None:
        args += ["--max-length", str(max_length)]
    if module.check_mode:
        args.append("--check")
    elif params["backup"]:
        backup_dir = params["backup_dir"]
        try:
            os.makedirs(backup_dir, mode=0o700, exist_ok=True)
        except OSError as error:
            refuse(module, texts.BACKUP_DIR.format(path=backup_dir, reason=error.strerror or str(error)),
                   KIND_OUTPUT, wanted)
        args += ["--backup", backup_dir]
    args.append("-")

    rc, result, err = tivlan_cli.run(module, args, header_lines.header_file_text(wanted), changed=False,
                                     lines=wanted, **unknown_account())
    account = tivlan_cli.account_fields(result)
    report = tivlan_cli.connection_fields(result)
    report.update(account)
    before = result.get("before")
    report.update(before=before, lines=wanted, held=result.get("lines"), backup_file=result.get("backup"))
    if module.check_mode:
        report.update(changed=bool(result.get("changed")),
                      changed_lines=tivlan_cli.line_numbers(result, "changed_lines"))
    else:
        # A line the printer may hold (written, or sent and unconfirmed) has changed it; only a line it
        # confirmed is named as changed.
        report.update(changed=bool(account["written"] or account["unconfirmed"]),
                      changed_lines=account["written"])
    succeeded = rc == tivlan_cli.EXIT_DONE or (module.check_mode and rc == tivlan_cli.EXIT_WOULD_CHANGE)
    if not succeeded:
        error = tivlan_cli.error_of(result)
        message = error.get("message") or err.strip() or texts.PROGRAM_EXIT_CODE.format(rc=rc)
        tivlan_cli.fail(module, message, rc, error.get("kind"), **report)
    if module._diff and isinstance(before, list):
        report["diff"] = diff_of(before, wanted, report["port"], source)
    module.exit_json(**report)


if __name__ == "__main__":
    main()
