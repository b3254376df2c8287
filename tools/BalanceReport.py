#!/usr/bin/env python3
"""The balance report: runs the game's balance run and plots it.

    python3 tools/BalanceReport.py [--game build/default/app/firefighter]
                                   [--levels 60] [--out build/default/balance]

`firefighter --headless --balance` plays a simulated player (the autoplay bot
buying the cheapest upgrade it can pay at every warm-up) from a fresh profile
through the levels, retrying a lost level, then the bot on each level with
every upgrade at level 0, and writes OUT/balance.csv. This script then draws
OUT/balance.png: the tank share and the play time of each level's winning
attempt, the levels the bot loses without upgrades, and the coins earned and
the upgrades owned over the run. With --csv FILE it only plots an existing
report. The plot needs matplotlib (Debian: python3-matplotlib).
"""
import argparse
import csv
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def read(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def plot(rows, png):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("BalanceReport: matplotlib is missing (apt-get install python3-matplotlib); no plot drawn, "
              "the CSV is there", file=sys.stderr)
        return False
    level = [int(r["level"]) for r in rows]
    share = [100 * float(r["tank_share"]) for r in rows]
    seconds = [float(r["seconds"]) for r in rows]
    lost0 = [int(r["level"]) for r in rows if r["outcome_upgrade0"] != "won"]
    retried = [int(r["level"]) for r in rows if int(r["attempts"]) > 1]
    coins, total = [], 0
    for r in rows:
        total += int(r["coins_earned"])
        coins.append(total)
    kinds = [("hose", "HOSE"), ("range", "RANGE"), ("tank", "TANK"), ("power", "POWER")]

    fig, (top, bottom) = plt.subplots(2, 1, figsize=(12, 9), sharex=True)
    top.set_title("Simulated player: each level's winning attempt")
    top.bar(level, share, color="#3FA9F5", alpha=0.75, label="tank share (%)")
    top.set_ylabel("tank share (%)")
    top.set_ylim(0, 110)
    for l in lost0:
        top.axvspan(l - 0.5, l + 0.5, color="#E0533B", alpha=0.12, lw=0)
    top.plot([], [], color="#E0533B", alpha=0.3, lw=8, label="lost by the bot at upgrade level 0")
    if retried:
        top.plot(retried, [104] * len(retried), "v", color="#8A94A6", label="won at the second attempt")
    time_axis = top.twinx()
    time_axis.plot(level, seconds, color="#D62828", marker="o", ms=3, label="play time (s)")
    time_axis.set_ylabel("play time (s)")
    time_axis.set_ylim(0, max(70, max(seconds) * 1.1))
    handles = top.get_legend_handles_labels()
    more = time_axis.get_legend_handles_labels()
    top.legend(handles[0] + more[0], handles[1] + more[1], loc="upper left", fontsize=9)

    bottom.set_title("Coins earned and upgrades owned over the run")
    bottom.plot(level, coins, color="#F2A516", lw=2, label="coins earned (total)")
    bottom.set_ylabel("coins")
    bottom.set_xlabel("level")
    owned = bottom.twinx()
    for key, name in kinds:
        owned.step(level, [int(r[key]) for r in rows], where="post", label=name)
    owned.set_ylabel("upgrade level")
    handles = bottom.get_legend_handles_labels()
    more = owned.get_legend_handles_labels()
    bottom.legend(handles[0] + more[0], handles[1] + more[1], loc="upper left", fontsize=9)
    for l in range(5, level[-1] + 1, 5):
        for ax in (top, bottom):
            ax.axvline(l + 0.5, color="#CCCCCC", lw=0.6, zorder=0)
    fig.tight_layout()
    fig.savefig(png, dpi=100)
    return True


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "default", "app", "firefighter"))
    ap.add_argument("--levels", type=int, default=60)
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "default", "balance"))
    ap.add_argument("--csv", help="plot this report instead of running the game")
    args = ap.parse_args()
    if args.csv:
        path = args.csv
        png = os.path.splitext(path)[0] + ".png"
    else:
        os.makedirs(args.out, exist_ok=True)
        run = subprocess.run([args.game, "--headless", "--balance", "--levels", str(args.levels), "--out", args.out],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        print(run.stdout.strip().splitlines()[-1] if run.stdout.strip() else "BalanceReport: no output")
        if run.returncode != 0:
            print("BalanceReport: the balance run failed (exit %d)" % run.returncode, file=sys.stderr)
        path = os.path.join(args.out, "balance.csv")
        png = os.path.join(args.out, "balance.png")
    rows = read(path)
    if plot(rows, png):
        print("BalanceReport: %s and %s" % (os.path.normpath(path), os.path.normpath(png)))


if __name__ == "__main__":
    main()
