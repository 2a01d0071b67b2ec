# Running tivlan-cli on the managed host for the modules of tivlan.printer: the program is found, run
# with an argument list (never through a shell), and its one JSON object read back; a failure is
# reported with the program's own message, its exit code and the kind of error it named.

from __future__ import annotations

import json
import os

# Exit codes of tivlan-cli that the modules tell apart.
EXIT_DONE = 0
EXIT_PRINTER_ERROR = 1
EXIT_WOULD_CHANGE = 6

# The kind reported when tivlan-cli itself cannot be run or says nothing a module can read.
KIND_PROGRAM = "program"

BAUD_CHOICES = ["9600", "19200", "57600", "115200", "auto"]


def find_program(module, name):
    """The path of tivlan-cli: a path as given, or a name looked up in PATH; fails the task when missing."""
    if os.sep in name:
        if os.path.isfile(name) and os.access(name, os.X_OK):
            return name
        fail(module, "%s: no such program, or not executable" % name, None, KIND_PROGRAM)
    found = module.get_bin_path(name)
    if found is None:
        fail(module, "%s not found in PATH on this host: install the package tivlan here" % name, None,
             KIND_PROGRAM)
    return found


def fail(module, message, rc, kind, **fields):
    module.fail_json(msg=message, rc=rc, kind=kind, **fields)


def run(module, args, data=None):
    """Runs tivlan-cli with args (a list) and returns (rc, the JSON object it printed, its standard error).

    A run that printed no JSON object fails the task with what the program wrote on standard error."""
    rc, out, err = module.run_command(args, data=data, binary_data=True, use_unsafe_shell=False)
    result = None
    for line in reversed(out.splitlines()):
        line = line.strip()
        if not line:
            continue
        try:
            parsed = json.loads(line)
        except ValueError:
            break
        if isinstance(parsed, dict):
            result = parsed
        break
    if result is None:
        message = err.strip() or out.strip() or "tivlan-cli printed no result"
        fail(module, message, rc, KIND_PROGRAM, cmd=args, stderr=err)
    return rc, result, err


def error_of(result):
    """The error object of a result: a dict with code, kind and message (empty when there is none)."""
    error = result.get("error")
    return error if isinstance(error, dict) else {}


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
    message = error.get("message") or err.strip() or "tivlan-cli ended with exit code %s" % rc
    merged = connection_fields(result)
    merged.update(fields)
    fail(module, message, rc, error.get("kind"), **merged)
