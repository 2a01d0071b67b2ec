# The options every module of tivlan.printer shares (where the printer is, and the program that drives
# it), documented once; the options themselves are tivlan_cli.COMMON_OPTIONS in module_utils.

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment:
    DOCUMENTATION = r"""
options:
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
"""
