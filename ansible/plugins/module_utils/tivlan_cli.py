# Running tivlan-cli on the managed host for the modules of tivlan.printer: the program is found, run
# with an argument list (never through a shell), and its one JSON object read back; a failure is
# reported with the program's own message, its exit code and the kind of error it named, and with the
# job's account, failed or not.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os

from ansible_collections.tivlan.printer.plugins.module_utils import texts

# Exit codes of tivlan-cli that the modules tell apart.
EXIT_DONE = 0
EXIT_PRINTER_ERROR = 1
EXIT_WOULD_CHANGE = 6

# The kind reported when tivlan-cli itself cannot be run or says nothing a module can read.
KIND_PROGRAM = "program"

BAUD_CHOICES = ["9600", "19200", "57600", "115200", "auto"]

# The options every module takes (documented once, in the doc fragment tivlan.printer.tivlan_cli).
COMMON_OPTIONS = {
    "port": {"type": "str", "default": "auto"},
    "baud": {"type": "str", "default": "auto", "choices": BAUD_CHOICES},
    "tivlan_cli": {"type": "str", "default": "tivlan-cli"},
}

# The per-line account of tivlan-cli's JSON: line numbers 1 to 8 in each state.
ACCOUNT_FIELDS = ("written", "unconfirmed", "not_written", "verified", "mismatched")


def module_options(**own):
    """The common options with a module's own, as AnsibleModule takes them."""
    options = {name: dict(option) for name, option in COMMON_OPTIONS.items()}
    options.update(own)
    return options


def find_program(module, name):
    """The path of tivlan-cli: a path as given, or a name looked up in PATH; fails the task when missing."""
    if os.sep in name:
        if os.path.isfile(name) and os.access(name, os.X_OK):
            return name
        fail(module, texts.PROGRAM_NOT_EXECUTABLE.format(name=name), None, KIND_PROGRAM)
    found = module.get_bin_path(name)
    if found is None:
        fail(module, texts.PROGRAM_NOT_IN_PATH.format(name=name), None, KIND_PROGRAM)
    return found


def fail(module, message, rc, kind, **fields):
    module.fail_json(msg=message, rc=rc, kind=kind, **fields)


def parse_result(out):
    """The JSON object on tivlan-cli's last non-empty line of output, or None."""
    for line in reversed(out.splitlines()):
        line = line.strip()
        if not line:
            continue
        try:
            parsed = json.loads(line)
        except ValueError:
            return None
        return parsed if isinstance(parsed, dict) else None
    return None


def run(module, args, data=None, **fields):
    """Runs tivlan-cli with args (a list) and returns (rc, the JSON object it printed, its standard error).

    A run that printed no JSON object fails the task with what the program wrote on standard error, and
    with fields (what the module knows of the job without the program's account)."""
    rc, out, err = module.run_command(args, data=data, binary_data=True, use_unsafe_shell=False)
    result = parse_result(out)
    if result is None:
        message = err.strip() or out.strip() or texts.PROGRAM_SAID_NOTHING
        fail(module, message, rc, KIND_PROGRAM, cmd=args, stderr=err, **fields)
    return rc, result, err


def error_of(result):
    """The error object of a result: a dict with code, kind and message (empty when there is none)."""
    error = result.get("error")
    return error if isinstance(error, dict) else {}


def line_numbers(result, field):
    """A list of line numbers from the result, as the CLI gave it; an empty list when it gave none."""
    value = result.get(field)
    return [n for n in value if isinstance(n, int)] if isinstance(value, list) else []


def account_fields(result):
    """The per-line account of a job: which lines were written, unconfirmed, not written, verified and
    read back different."""
    return {field: line_numbers(result, field) for field in ACCOUNT_FIELDS}


def connection_fields(result):
    """What every module returns about where the printer was found and what it said."""
    return {
        "port": result.get("port"),
        "device": result.get("device"),
        "baud": result.get("baud"),
        "status": result.get("status"),
        "flags": result.get("flags") or [],
    }


def fail_with(module, rc, result, err, **fields):
    """Fails the task with the CLI's own message, exit code and error kind."""
    error = error_of(result)
    message = error.get("message") or err.strip() or texts.PROGRAM_EXIT_CODE.format(rc=rc)
    merged = connection_fields(result)
    merged.update(fields)
    fail(module, message, rc, error.get("kind"), **merged)
