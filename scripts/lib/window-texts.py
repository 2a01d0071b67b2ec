#!/usr/bin/python3
"""Prints the texts a person reads in the Tivlan window and its boxes, as the
accessibility bus (AT-SPI) carries them: one line per object, ROLE<TAB>NAME,
indented by depth, a line break inside a name shown as a space; an edit's
contents follow its name after a second tab. With an argument ROLE, only the
top-level windows of that role (a message box is an "alert message"). Run by the window
driver (scripts/lib/window-driver.sh) inside the D-Bus session it started."""
import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
TEXT = "org.a11y.atspi.Text"
PROPERTIES = "org.freedesktop.DBus.Properties"


def one_line(text):
    return " ".join(str(text).split("\n"))


def walk(bus, name, path, depth, out):
    node = bus.get_object(name, path)
    role = node.GetRoleName(dbus_interface=ACCESSIBLE)
    line = "%s%s\t%s" % ("  " * depth, role, one_line(node.Get(ACCESSIBLE, "Name", dbus_interface=PROPERTIES)))
    if role == "text":
        line += "\t" + one_line(node.GetText(0, -1, dbus_interface=TEXT))
    out.append(line)
    for child_name, child_path in node.GetChildren(dbus_interface=ACCESSIBLE):
        walk(bus, str(child_name), str(child_path), depth + 1, out)


def main():
    only_role = sys.argv[1] if len(sys.argv) > 1 else None
    session = dbus.SessionBus()
    address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
    bus = dbus.bus.BusConnection(str(address))
    root = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    out = []
    for app_name, app_path in root.GetChildren(dbus_interface=ACCESSIBLE):
        app = bus.get_object(str(app_name), str(app_path))
        for window_name, window_path in app.GetChildren(dbus_interface=ACCESSIBLE):
            window = bus.get_object(str(window_name), str(window_path))
            if only_role is None or window.GetRoleName(dbus_interface=ACCESSIBLE) == only_role:
                walk(bus, str(window_name), str(window_path), 0, out)
    print("\n".join(out))


if __name__ == "__main__":
    try:
        main()
    except dbus.exceptions.DBusException as error:
        sys.exit("window-texts: %s" % error)
