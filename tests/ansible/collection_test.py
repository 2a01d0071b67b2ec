# The collection tivlan.printer under the real ansible-playbook: a chain of eight shops (local
# connection, forks 8), each with a printer stand-in of its own, driven by the example playbooks of the
# collection. What the stand-ins received is the judge: which lines were written, which read back.
#   collection_test.py --cli TIVLAN_CLI --sim TIVLAN_PRINTER_SIM --collection ansible/ [unittest args]

from __future__ import annotations

import argparse
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fleet as fleet_support  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

ARGS = None

SHOPS = [
    ("shop1", "Магазин №1", "м. Київ, вул. Хрещатик, 1"),
    ("shop2", "Магазин №2", "м. Київ, пр. Перемоги, 20"),
    ("shop3", "Магазин №3", "м. Львів, пл. Ринок, 7"),
    ("shop4", "Магазин №4", "м. Одеса, вул. Дерибасівська, 3"),
    ("shop5", "Магазин №5", "м. Харків, пл. Свободи, 9"),
    ("shop6", "Магазин №6", "м. Дніпро, пр. Яворницького, 2"),
    ("shop7", "Магазин №7", "м. Полтава, вул. Соборна, 11"),
    ("shop8", "Магазин №8", "м. Вінниця, вул. Соборна, 40"),
]
# Each printer's rate and the rate its host names (auto: found).
RATES = {
    "shop1": ("19200", "19200"), "shop2": ("9600", "auto"), "shop3": ("57600", "auto"),
    "shop4": ("115200", "115200"), "shop5": ("19200", "auto"), "shop6": ("9600", "9600"),
    "shop7": ("57600", "auto"), "shop8": ("19200", "auto"),
}
# shop7's printer is found by -p auto, on the one COM that leads to a device; the others name theirs.
AUTO_HOST = "shop7"
AUTO_COM = 3


def new_lines(host):
    name, address = next((n, a) for h, n, a in SHOPS if h == host)
    return fleet_support.shop_lines(name, address)


def old_lines(host):
    """What a printer held before: the shop's old name and no second advertising line (lines 2 and 8)."""
    lines = new_lines(host)
    lines[1] = "Магазин старий"
    lines[7] = ""
    return lines


class Collection(unittest.TestCase):
    def setUp(self):
        self.fleet = fleet_support.Fleet(ARGS.cli, ARGS.sim, ARGS.collection)
        self.addCleanup(self.fleet.close)

    def start_shops(self, held, faults=None, fixed_rates=False):
        """Eight shops; held(host) gives the lines its printer holds; faults: extra stand-in options;
        fixed_rates: every host names its printer's rate (no rate search, so that a fault @N falls on a
        known frame: 1 the status, 2 to 9 the reads, then the writes, then the read-back)."""
        for host, name, address in SHOPS:
            rate, asked = RATES[host]
            if fixed_rates:
                asked = rate
            extra = ["--baud", rate] + list((faults or {}).get(host, []))
            stand_in = self.fleet.start(host, held(host), extra)
            if host == AUTO_HOST:
                self.fleet.point_com(AUTO_COM, stand_in)
                port = "auto"
            else:
                port = stand_in.link
            self.fleet.add_host(host, port, asked, shop_name=name, shop_address=address)

    def frames(self):
        return {host: stand_in.new_frames() for host, stand_in in self.fleet.stand_ins.items()}

    def assert_recap(self, run, changed, failed=()):
        self.assertEqual(sorted(run.recap), sorted(self.fleet.hosts), run.output)
        for host, counts in run.recap.items():
            self.assertEqual(counts["changed"], 1 if host in changed else 0, host + "\n" + run.output)
            self.assertEqual(counts["failed"], 1 if host in failed else 0, host + "\n" + run.output)
            self.assertEqual(counts["unreachable"], 0, host)

    def test_check_diff_then_apply_with_backup_then_nothing_to_do_then_restore(self):
        # shop1 and shop2 hold the new header already; shop8 holds nothing at all.
        same = {"shop1", "shop2"}
        self.start_shops(lambda h: new_lines(h) if h in same else [] if h == "shop8" else old_lines(h))
        differing = {h: [2, 8] for h, _, _ in SHOPS if h not in same}
        differing["shop8"] = [1, 2, 3, 4, 5, 7, 8]
        before = {h: new_lines(h) if h in same else [""] * 8 if h == "shop8" else old_lines(h)
                  for h, _, _ in SHOPS}
        self.frames()

        # --check --diff: every printer read, none written; the new lines shown.
        run = self.fleet.playbook("shops.yml", "--check", "--diff")
        self.assertEqual(run.code, 0, run.output)
        self.assert_recap(run, changed=set(differing))
        for host, frames in self.frames().items():
            self.assertEqual(fleet_support.written_lines(frames), [], host)
            self.assertEqual(fleet_support.read_lines(frames), list(range(1, 9)), host)
            result = run.result(host)["result"]
            self.assertEqual(result["changed_lines"], differing.get(host, []), host)
            self.assertEqual(result["before"], before[host], host)
            self.assertIsNone(result["backup_file"], host)
            self.assertEqual(result["diff"]["after"], "".join(line + "\n" for line in new_lines(host)), host)
        for host in differing:
            self.assertIn("+" + new_lines(host)[1], run.output)
        self.assertIn("-Магазин старий", run.output)
        self.assertIn("+Знижки щосуботи", run.output)

        # The apply: only the lines that differ are written, and those read back; a backup of each
        # printer that changes.
        run = self.fleet.playbook("shops.yml")
        self.assertEqual(run.code, 0, run.output)
        self.assert_recap(run, changed=set(differing))
        backups = {}
        for host, frames in self.frames().items():
            result = run.result(host)["result"]
            lines = differing.get(host, [])
            written = fleet_support.written_lines(frames)
            self.assertEqual(written, lines, host)
            # The eight lines read first, then the written ones read back.
            self.assertEqual(fleet_support.read_lines(frames), list(range(1, 9)) + lines, host)
            self.assertEqual(result["changed_lines"], lines, host)
            self.assertEqual(result["lines"], new_lines(host), host)
            if lines:
                backups[host] = result["backup_file"]
                self.assertTrue(backups[host].startswith(os.path.join(self.fleet.home, ".local/state/tivlan/"
                                                                      "backups/")), backups[host])
                with open(backups[host], encoding="utf-8") as handle:
                    self.assertEqual(handle.read(), "".join(line + "\n" for line in before[host]), host)
            else:
                self.assertIsNone(result["backup_file"], host)
        found = run.result(AUTO_HOST)["result"]
        self.assertEqual((found["port"], found["device"], found["baud"]),
                         ("COM%d" % AUTO_COM, self.fleet.stand_ins[AUTO_HOST].link, 57600))
        self.assertEqual(run.result("shop3")["result"]["baud"], 57600)

        # Nothing to do: changed=0 everywhere and not one write frame.
        run = self.fleet.playbook("shops.yml")
        self.assertEqual(run.code, 0, run.output)
        self.assert_recap(run, changed=set())
        for host, frames in self.frames().items():
            self.assertEqual(fleet_support.written_lines(frames), [], host)
            self.assertIsNone(run.result(host)["result"]["backup_file"], host)

        # The backups put back, one shop a run: each printer holds its old lines again.
        for host, path in backups.items():
            self.fleet.hosts[host]["backup"] = path
        for host in sorted(backups):
            run = self.fleet.playbook("restore.yml", hosts=[host])
            self.assertEqual(run.code, 0, run.output)
        for host, frames in self.frames().items():
            self.assertEqual(fleet_support.written_lines(frames), differing.get(host, []), host)
        for host in backups:
            port = self.fleet.stand_ins[host].link
            code, out, err = self.fleet.cli_run("read", "-p", port, "-b", RATES[host][0])
            self.assertEqual((code, out), (0, "".join(line + "\n" for line in before[host])), host + err)

    def test_a_silent_printer_fails_its_host_alone(self):
        self.start_shops(old_lines, faults={"shop4": ["--fault", "silence"]})
        self.frames()
        run = self.fleet.playbook("shops.yml")
        self.assertEqual(run.code, 2, run.output)  # ansible-playbook: some host failed
        self.assert_recap(run, changed={h for h, _, _ in SHOPS if h != "shop4"}, failed={"shop4"})
        failed = run.result("shop4")
        self.assertEqual(failed["outcome"], "failed")
        self.assertEqual(failed["result"]["kind"], "no_reply")
        self.assertEqual(failed["result"]["rc"], 2)
        self.assertIn("Таймаут", failed["result"]["msg"])
        self.assertFalse(failed["result"]["changed"])
        for host, frames in self.frames().items():
            self.assertEqual(fleet_support.written_lines(frames), [] if host == "shop4" else [2, 8], host)

    def test_status_reports_the_flags_of_a_printer_out_of_paper_and_changes_nothing(self):
        self.start_shops(new_lines, faults={"shop2": ["--fault", "status=2:0"]})
        self.frames()
        for options in ((), ("--check",)):
            run = self.fleet.playbook("status.yml", *options)
            self.assertEqual(run.code, 0, run.output)
            self.assert_recap(run, changed=set())
            for host, frames in self.frames().items():
                # One status command, answered at the printer's rate: nothing read, nothing written.
                self.assertEqual(frames, ["74 W"], host)
                result = run.result(host, "Ask the printer")
                self.assertEqual(result["outcome"], "ok", host)
                out_of_paper = host == "shop2"
                self.assertEqual(result["result"]["printer_ok"], not out_of_paper, host)
                self.assertEqual(result["result"]["flags"], ["Нет бумаги"] if out_of_paper else [], host)
                self.assertEqual(result["result"]["status"],
                                 "00 00 01 00 00 00" if out_of_paper else "00 00 00 00 00 00", host)
                attention = run.result(host, "Printers that need attention")
                self.assertEqual(attention["outcome"], "ok" if out_of_paper else "skipped", host)
            self.assertIn("Нет бумаги", run.output)

    def test_status_fails_on_a_refusal_or_a_bad_checksum_and_a_flag_alone_is_information(self):
        # Only a status flag is an answer; a refused frame or a garbled reply leaves the status unknown.
        cases = {
            "shop1": (["--fault", "refuse"], "failed", "refused", 1),
            "shop2": (["--fault", "checksum"], "failed", "checksum", 1),
            "shop3": (["--fault", "silence"], "failed", "no_reply", 2),
            "shop4": (["--fault", "status=0:5"], "ok", None, None),
        }
        self.start_shops(new_lines, faults={h: c[0] for h, c in cases.items()}, fixed_rates=True)
        run = self.fleet.playbook("status.yml")
        self.assertEqual(run.code, 2, run.output)
        self.assert_recap(run, changed=set(), failed={h for h, c in cases.items() if c[1] == "failed"})
        for host, (_, outcome, kind, rc) in cases.items():
            result = run.result(host, "Ask the printer")
            self.assertEqual(result["outcome"], outcome, host + "\n" + run.output)
            self.assertFalse(result["result"]["printer_ok"], host)
            self.assertFalse(result["result"]["changed"], host)
            if outcome == "failed":
                self.assertEqual((result["result"]["kind"], result["result"]["rc"]), (kind, rc), host)
            else:
                self.assertEqual(len(result["result"]["flags"]), 1, host)
        for host in ("shop5", "shop6"):
            self.assertTrue(run.result(host, "Ask the printer")["result"]["printer_ok"], host)

    def test_a_line_that_cannot_go_exactly_as_given_is_refused_naming_the_option(self):
        self.start_shops(old_lines, faults={"shop1": ["--line-limit", "40"]}, fixed_rates=True)
        good = new_lines("shop1")

        def with_line(index, text):
            lines = list(good)
            lines[index] = text
            return lines

        src = os.path.join(self.fleet.dir, "second-mark.txt")
        with open(src, "wb") as handle:
            handle.write(("\ufeff\ufeff" + "".join(line + "\n" for line in good)).encode("utf-8"))
        long_src = os.path.join(self.fleet.dir, "long.txt")
        with open(long_src, "w", encoding="utf-8") as handle:
            handle.write("".join(line + "\n" for line in with_line(3, "Я" * 37)))
        # host: (its variables, what the message holds, what it must not hold)
        cases = {
            "shop1": ({"header_lines": with_line(3, good[3] + "\r")}, ["lines[3]", "U+000D"], []),
            "shop2": ({"header_lines": with_line(0, "\ufeff" + good[0])}, ["lines[0]", "U+FEFF"], []),
            "shop3": ({"header_lines": with_line(5, "раз\nдва")}, ["lines[5]", "U+000A"], []),
            "shop4": ({"header_lines": with_line(2, "Я" * 37)}, ["lines[2]", "max_length", "37"],
                      ["--max-length", "стандартный ввод"]),
            "shop5": ({"header_lines": with_line(6, None)}, ["lines[6]", "null"], []),
            "shop6": ({"header_lines": good[:7]}, ["lines", "7"], []),
            "shop7": ({"header_src": src}, ["src " + src, "строка 1", "U+FEFF"], []),
            "shop8": ({"header_src": long_src, "header_max_length": 36}, ["src " + long_src, "строка 4",
                                                                          "max_length"], ["--max-length"]),
        }
        for host, (variables, _, _) in cases.items():
            self.fleet.hosts[host].update(variables)
        self.frames()
        run = self.fleet.playbook(os.path.join(HERE, "playbooks", "header_lines.yml"))
        self.assertEqual(run.code, 2, run.output)
        self.assert_recap(run, changed=set(), failed=set(cases))
        for host, (_, present, absent) in cases.items():
            result = run.result(host)["result"]
            self.assertEqual(result["kind"], "header_file", host)
            for word in present:
                self.assertIn(word, result["msg"], host)
            for word in absent:
                self.assertNotIn(word, result["msg"], host)
            self.assertEqual((result["written"], result["unconfirmed"], result["changed_lines"]), ([], [], []), host)
        for host, frames in self.frames().items():
            # Refused before tivlan-cli ran: the printer was not even asked for its status.
            self.assertEqual(frames, [], host)

        # The lines the rules take go exactly as given: a longer line with max_length, trailing spaces.
        exact = with_line(3, "Я" * 40)
        exact[5] = "  пробелы по краям  "
        for host in self.fleet.hosts:
            self.fleet.hosts[host].pop("header_src", None)
            self.fleet.hosts[host].update(header_lines=exact, header_max_length=40)
        run = self.fleet.playbook(os.path.join(HERE, "playbooks", "header_lines.yml"), hosts=["shop1"])
        self.assertEqual(run.code, 0, run.output)
        self.assertEqual(run.result("shop1")["result"]["changed_lines"], [2, 4, 6, 8])
        code, out, err = self.fleet.cli_run("read", "-p", self.fleet.stand_ins["shop1"].link, "-b", "19200")
        self.assertEqual((code, out), (0, "".join(line + "\n" for line in exact)), err)

    def test_a_failed_task_carries_the_account_and_names_only_confirmed_lines(self):
        # Each printer holds the old lines (2 and 8 differ): frame 10 writes line 2, 11 line 8, 12 and
        # 13 read them back.
        cases = {
            # host: (fault, written, unconfirmed, not_written, verified, mismatched, changed, kind)
            "shop1": (["--fault", "silence@11"], [2], [8], [], [], [], True, "no_reply"),
            "shop2": (["--fault", "silence@10"], [], [2], [8], [], [], True, "no_reply"),
            "shop3": (["--fault", "status=0:0@11"], [2], [], [8], [], [], True, "printer_status"),
            "shop4": (["--fault", "refuse@10"], [], [], [2, 8], [], [], False, "refused"),
            "shop5": (["--store-limit", "0"], [2, 8], [], [], [], [2, 8], True, "mismatch"),
            "shop6": (["--fault", "silence@12"], [2, 8], [], [], [], [], True, "no_reply"),
            "shop7": ([], [2, 8], [], [], [2, 8], [], True, None),
        }
        self.start_shops(old_lines, faults={h: c[0] for h, c in cases.items()}, fixed_rates=True)
        self.frames()
        run = self.fleet.playbook("shops.yml")
        self.assertEqual(run.code, 2, run.output)
        failed = {h for h, c in cases.items() if c[7] is not None}
        self.assert_recap(run, changed={"shop7", "shop8"}, failed=failed)
        frames = self.frames()
        for host, (_, written, unconfirmed, not_written, verified, mismatched, changed, kind) in cases.items():
            entry = run.result(host)
            result = entry["result"]
            self.assertEqual(entry["outcome"], "failed" if kind else "ok", host)
            self.assertEqual(result.get("kind"), kind, host)
            account = [result[f] for f in ("written", "unconfirmed", "not_written", "verified", "mismatched")]
            self.assertEqual(account, [written, unconfirmed, not_written, verified, mismatched], host)
            self.assertEqual(result["changed_lines"], written, host)
            self.assertEqual(result["changed"], changed, host)
            self.assertEqual(result["before"], old_lines(host), host)
            self.assertEqual(result["lines"], new_lines(host), host)
            # The backup is taken before the first write, and named whatever happened next.
            self.assertIsNotNone(result["backup_file"], host)
            with open(result["backup_file"], encoding="utf-8") as handle:
                self.assertEqual(handle.read(), "".join(line + "\n" for line in old_lines(host)), host)
            # A line is named written only when the printer holds it.
            self.assertEqual(fleet_support.written_lines(frames[host])[:len(written)], written, host)
            code, out, err = self.fleet.cli_run("read", "-p", self.fleet.stand_ins[host].link, "-b",
                                                RATES[host][0])
            held = out.split("\n")[:8]
            for line in written:
                if line not in mismatched:
                    self.assertEqual(held[line - 1], new_lines(host)[line - 1], host + err)

    def test_diff_shows_every_line_and_a_cleared_last_line(self):
        # shop1's printer holds the new header; shop1 now clears line 8 (its own empty advert_2).
        self.start_shops(new_lines, fixed_rates=True)
        self.fleet.hosts["shop1"]["advert_2"] = ""
        run = self.fleet.playbook("shops.yml", "--check", "--diff")
        self.assertEqual(run.code, 0, run.output)
        self.assert_recap(run, changed={"shop1"})
        result = run.result("shop1")["result"]
        self.assertEqual(result["changed_lines"], [8])
        cleared = new_lines("shop1")
        cleared[7] = ""
        self.assertEqual(result["diff"]["before"], "".join(line + "\n" for line in new_lines("shop1")))
        self.assertEqual(result["diff"]["after"], "".join(line + "\n" for line in cleared))
        self.assertIn("-Знижки щосуботи\n+\n", run.output)

    def test_restore_refuses_more_than_one_shop(self):
        self.start_shops(old_lines, fixed_rates=True)
        backup = os.path.join(self.fleet.dir, "backup.txt")
        with open(backup, "w", encoding="utf-8") as handle:
            handle.write("".join(line + "\n" for line in new_lines("shop1")))
        for host in self.fleet.hosts:
            self.fleet.hosts[host]["backup"] = backup
        self.frames()
        run = self.fleet.playbook("restore.yml", hosts=["shop1", "shop2"])
        self.assertEqual(run.code, 2, run.output)
        self.assertEqual({h: (c["failed"], c["changed"]) for h, c in run.recap.items()},
                         {"shop1": (1, 0), "shop2": (1, 0)}, run.output)
        self.assertIn("-l", run.result("shop1", "One shop")["result"]["msg"])
        for host, frames in self.frames().items():
            self.assertEqual(frames, [], host)
        run = self.fleet.playbook("restore.yml", hosts=["shop1"])
        self.assertEqual(run.code, 0, run.output)
        self.assertEqual(fleet_support.written_lines(self.frames()["shop1"]), [2, 8])


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--collection", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
