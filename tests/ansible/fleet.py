# A chain of shops on one machine, for the collection's tests and its benchmark: each shop a host of
# the inventory (local connection), each with a printer stand-in of its own on a pseudo-terminal, and
# the real ansible-playbook running the collection from the source tree.
#
# No real serial device is ever in reach: every TIVLAN_COMn (1 to 8) leads to a stand-in of the fleet
# or to a path where nothing is, and the device inventory (TIVLAN_DEVICE_ROOT) is an empty folder.

from __future__ import annotations

import json
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
COM_COUNT = 8
START_TIMEOUT_S = 10
PLAYBOOK_TIMEOUT_S = 240

# The header every shop gets in the example playbook, from its host variables.
CHAIN_VARS = {
    "chain_name": 'ТОВ "Ромашка"',
    "chain_tax_number": "1234567890",
    "chain_phone": "0 800 123-45-67",
    "advert": "Дякуємо за покупку!",
    "advert_2": "Знижки щосуботи",
}


def shop_lines(shop_name, shop_address):
    """The eight lines examples/shops.yml makes of a shop's variables."""
    v = CHAIN_VARS
    return [v["chain_name"], shop_name, shop_address, "ІПН " + v["chain_tax_number"], "тел. " + v["chain_phone"],
            "", v["advert"], v["advert_2"]]


class StandIn:
    """tivlan-printer-sim on a pty of its own, with a symlink to its device and its record of frames."""

    def __init__(self, program, folder, name, lines=None, extra=()):
        self.link = os.path.join(folder, name)
        self.record = os.path.join(folder, name + ".rec")
        args = [program, "--link", self.link, "--record", self.record]
        for index, text in enumerate(lines or []):
            if text:
                args += ["--line", "%d=%s" % (index, text)]
        args += list(extra)
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        stdin=subprocess.DEVNULL)
        ready, _, _ = select.select([self.process.stdout], [], [], START_TIMEOUT_S)
        self.device = self.process.stdout.readline().decode().strip() if ready else ""
        if not self.device:
            self.stop()
            raise RuntimeError("the printer stand-in %s did not start" % name)
        self._seen = 0

    def frames(self):
        """Every frame the stand-in accepted, as "cmd text" ("74 W", "43 I0", "43 1Магазин №1")."""
        if not os.path.exists(self.record):
            return []
        frames = []
        with open(self.record, encoding="utf-8", errors="replace") as handle:
            for line in handle:
                fields = dict(f.split("=", 1) for f in line.rstrip("\n").split("\t") if "=" in f)
                frames.append("%s %s" % (fields.get("cmd", "?"), fields.get("text", "")))
        return frames

    def new_frames(self):
        """The frames since the last call."""
        frames = self.frames()
        fresh = frames[self._seen:]
        self._seen = len(frames)
        return fresh

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(START_TIMEOUT_S)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()


def written_lines(frames):
    """The line numbers (1 to 8) of the write frames among frames (43 with the line's digit first)."""
    return [int(f[3]) + 1 for f in frames if f.startswith("43 ") and len(f) > 3 and f[3] in "01234567"]


def read_lines(frames):
    """The line numbers (1 to 8) of the read frames among frames (43 "I0" ... "I7")."""
    return [int(f[4]) + 1 for f in frames if f.startswith("43 I") and len(f) > 4]


class Run:
    """One ansible-playbook run: its exit code, its output, the recap per host and every task result."""

    RECAP = re.compile(r"^(\S+)\s+:\s+ok=(\d+)\s+changed=(\d+)\s+unreachable=(\d+)\s+failed=(\d+)"
                       r"\s+skipped=(\d+)")

    def __init__(self, code, output, results_path, seconds):
        self.code = code
        self.output = output
        self.seconds = seconds
        self.recap = {}
        for line in output.splitlines():
            match = self.RECAP.match(line)
            if match:
                ok, changed, unreachable, failed, skipped = (int(g) for g in match.groups()[1:])
                self.recap[match.group(1)] = {"ok": ok, "changed": changed, "unreachable": unreachable,
                                              "failed": failed, "skipped": skipped}
        self.results = []
        if os.path.exists(results_path):
            with open(results_path, encoding="utf-8") as handle:
                self.results = [json.loads(line) for line in handle if line.strip()]

    def result(self, host, task_prefix="The printer"):
        """The result of host's first task whose name starts with task_prefix."""
        for entry in self.results:
            if entry["host"] == host and entry["task"].startswith(task_prefix):
                return entry
        raise KeyError("no result of %r for %s" % (task_prefix, host))


class Fleet:
    """A temporary folder with the collection on its path, stand-ins, and an inventory of shops."""

    def __init__(self, cli, sim, collection):
        self.cli = os.path.abspath(cli)
        self.sim = os.path.abspath(sim)
        self.collection = os.path.abspath(collection)
        self.dir = tempfile.mkdtemp(prefix="tivlan-fleet-")
        self.home = os.path.join(self.dir, "home")
        os.makedirs(self.home)
        collections = os.path.join(self.dir, "collections", "ansible_collections", "tivlan")
        os.makedirs(collections)
        os.symlink(self.collection, os.path.join(collections, "printer"))
        self.device_root = os.path.join(self.dir, "no-devices")
        os.makedirs(self.device_root)
        self.coms = {n: os.path.join(self.dir, "missing-com%d" % n) for n in range(1, COM_COUNT + 1)}
        # No ansible.cfg of the machine's or the user's: this empty one.
        with open(os.path.join(self.dir, "ansible.cfg"), "w", encoding="utf-8"):
            pass
        self.stand_ins = {}
        self.hosts = {}
        self.runs = 0

    def start(self, host, lines=None, extra=()):
        stand_in = StandIn(self.sim, self.dir, host, lines, extra)
        self.stand_ins[host] = stand_in
        return stand_in

    def add_host(self, host, port, baud="auto", **variables):
        self.hosts[host] = dict(tivlan_port=port, tivlan_baud=baud, **variables)

    def point_com(self, number, stand_in):
        self.coms[number] = stand_in.link

    def environment(self):
        env = dict(os.environ)
        for n, path in self.coms.items():
            env["TIVLAN_COM%d" % n] = path
        env.update({
            "TIVLAN_DEVICE_ROOT": self.device_root,
            "HOME": self.home,
            "PATH": os.path.dirname(self.cli) + os.pathsep + env.get("PATH", "/usr/bin:/bin"),
            "LC_ALL": "C.UTF-8",
            "ANSIBLE_COLLECTIONS_PATH": os.path.join(self.dir, "collections"),
            "ANSIBLE_CALLBACK_PLUGINS": os.path.join(HERE, "callback_plugins"),
            "ANSIBLE_CALLBACKS_ENABLED": "record_results",
            "ANSIBLE_FORKS": "8",
            "ANSIBLE_PIPELINING": "1",
            "ANSIBLE_NOCOLOR": "1",
            "ANSIBLE_FORCE_COLOR": "0",
            "ANSIBLE_RETRY_FILES_ENABLED": "0",
            "ANSIBLE_LOCAL_TEMP": os.path.join(self.dir, "ansible-local"),
            "ANSIBLE_REMOTE_TEMP": os.path.join(self.dir, "ansible-remote"),
            "ANSIBLE_CONFIG": os.path.join(self.dir, "ansible.cfg"),
        })
        return env

    def write_inventory(self, hosts=None, extra_vars=None):
        """The inventory as YAML-compatible JSON; hosts: the names to include (all by default)."""
        chosen = {name: self.hosts[name] for name in (hosts or self.hosts)}
        group_vars = dict(CHAIN_VARS, ansible_connection="local",
                          ansible_python_interpreter="{{ ansible_playbook_python }}")
        group_vars.update(extra_vars or {})
        inventory = {"all": {"children": {"shops": {"vars": group_vars, "hosts": chosen}}}}
        self.runs += 1
        path = os.path.join(self.dir, "inventory-%d.yml" % self.runs)
        with open(path, "w", encoding="utf-8") as handle:
            json.dump(inventory, handle, ensure_ascii=False, indent=1)
        return path

    def playbook(self, playbook, *options, hosts=None, extra_vars=None):
        """Runs the example playbook (a file of examples/) with options; returns the Run."""
        inventory = self.write_inventory(hosts, extra_vars)
        results = os.path.join(self.dir, "results-%d.jsonl" % self.runs)
        env = self.environment()
        env["TIVLAN_TEST_RESULTS"] = results
        path = playbook if os.path.isabs(playbook) else os.path.join(self.collection, "examples", playbook)
        started = time.monotonic()
        done = subprocess.run(["ansible-playbook", "-i", inventory, "-f", "8", path, *options], env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                              timeout=PLAYBOOK_TIMEOUT_S, cwd=self.dir, check=False)
        seconds = time.monotonic() - started
        return Run(done.returncode, done.stdout.decode("utf-8", errors="replace"), results, seconds)

    def cli_run(self, *args, data=None):
        """tivlan-cli in the fleet's environment: (exit code, standard output, standard error)."""
        done = subprocess.run([self.cli, *args], env=self.environment(), input=data, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=PLAYBOOK_TIMEOUT_S, check=False)
        return done.returncode, done.stdout.decode("utf-8", errors="replace"), \
            done.stderr.decode("utf-8", errors="replace")

    def close(self):
        for stand_in in self.stand_ins.values():
            stand_in.stop()
        self.stand_ins.clear()
        shutil.rmtree(self.dir, ignore_errors=True)
