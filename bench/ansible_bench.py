# The collection at a chain's scale: the example playbook (examples/shops.yml, with its backup) on eight
# shops at once against the same on one shop, with the real ansible-playbook (local connection, forks 8),
# each shop's printer a stand-in of its own keeping the real pace of 19200 baud. Every run changes five
# of the eight lines on every printer it runs on (the chain's texts, from one of three headers that no
# printer of the run holds), so each run writes and reads back.
# Prints the table's rows (Markdown) on standard output; the runs on standard error.
#   ansible_bench.py --cli TIVLAN_CLI --sim TIVLAN_PRINTER_SIM --collection ansible/ [--runs N]

from __future__ import annotations

import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "ansible"))
import fleet as fleet_support  # noqa: E402

BAUD = "19200"
HOSTS = 8
RATIO_TARGET = 1.3

# The chain's texts (group variables): any two of these differ in lines 1, 4, 5, 7 and 8.
HEADERS = [
    {"chain_name": "ТОВ Ромашка", "chain_tax_number": "1111111111", "chain_phone": "0 800 111-11-11",
     "advert": "Дякуємо за покупку!", "advert_2": "Знижки щосуботи"},
    {"chain_name": "ТОВ Ромашка і К", "chain_tax_number": "2222222222", "chain_phone": "0 800 222-22-22",
     "advert": "Приходьте ще!", "advert_2": "Знижки щонеділі"},
    {"chain_name": "ПП Волошка", "chain_tax_number": "3333333333", "chain_phone": "0 800 333-33-33",
     "advert": "Гарного дня!", "advert_2": "Знижки щоп'ятниці"},
]


def fresh_header(held, hosts):
    """A header that none of hosts' printers holds now."""
    return next(i for i in range(len(HEADERS)) if all(held.get(h) != i for h in hosts))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--collection", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    fleet = fleet_support.Fleet(args.cli, args.sim, args.collection)
    try:
        for n in range(1, HOSTS + 1):
            host = "shop%d" % n
            stand_in = fleet.start(host, extra=["--pace"])
            fleet.add_host(host, stand_in.link, BAUD, shop_name="Магазин №%d" % n,
                           shop_address="вул. Соборна, %d" % n)
        one = ["shop1"]
        every = sorted(fleet.hosts)
        times = {1: [], HOSTS: []}
        held = {}  # host -> the index of the header its printer holds
        # The first run of each is not counted: Python's and Ansible's files are in the page cache after it.
        for number, hosts in enumerate([one, every] * (args.runs + 1)):
            header = fresh_header(held, hosts)
            run = fleet.playbook("shops.yml", hosts=hosts, extra_vars=HEADERS[header])
            held.update({h: header for h in hosts})
            changed = sum(counts["changed"] for counts in run.recap.values())
            if run.code != 0 or changed != len(hosts):
                print(run.output, file=sys.stderr)
                print("ansible_bench: a run did not change every printer", file=sys.stderr)
                return 1
            print("%d host(s): %.0f ms" % (len(hosts), run.seconds * 1000), file=sys.stderr)
            if number >= 2:
                times[len(hosts)].append(run.seconds * 1000)
        single = statistics.median(times[1])
        eight = statistics.median(times[HOSTS])
        ratio = eight / single
        print("| ansible-playbook examples/shops.yml (5 lines written and read back a printer, with backup), "
              "8 hosts (forks 8) ÷ 1 host, 19200 baud | %.1f ms | 1 host: %.1f ms | %.3f | ≤ %.2f | %s |"
              % (eight, single, ratio, RATIO_TARGET, "yes" if ratio <= RATIO_TARGET else "**no**"))
        return 0
    finally:
        fleet.close()


if __name__ == "__main__":
    sys.exit(main())
