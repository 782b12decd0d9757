#!/usr/bin/env python3
"""Draws the balance lab's plots from the figures `lodgecraft balance` wrote.

    balance_plots.py BANDS_JSON OUT_DIR

Writes one PNG per metric (median line and 10-90 % band across seeds, one colour per tuning record)
and one of the milestones, and lists them in OUT_DIR/plots.json for the page. The statistics are
the game's own (in BANDS_JSON); this script only draws them. Exit code 3 when matplotlib is missing.
"""
import json
import math
import os
import sys

try:
    import matplotlib

    matplotlib.use("Agg")  # files only, no display
    import matplotlib.pyplot as plt
    from matplotlib.ticker import MaxNLocator
except ImportError as e:
    print(f"matplotlib is not installed ({e}); install python3-matplotlib (scripts/setup.sh)", file=sys.stderr)
    sys.exit(3)


def finite(values):
    """None for the infinite or missing values JSON cannot hold or a plot cannot draw."""
    return [v if isinstance(v, (int, float)) and math.isfinite(v) else float("nan") for v in values]


def colours(n):
    cycle = plt.rcParams["axes.prop_cycle"].by_key()["color"]
    return [cycle[i % len(cycle)] for i in range(n)]


def metric_plot(summary, metric, path):
    minutes = summary["minutes"]
    fig, ax = plt.subplots(figsize=(9, 4.2), dpi=100)
    for config, colour in zip(summary["configs"], colours(len(summary["configs"]))):
        band = config["bands"].get(metric["key"], {})
        if not band.get("p50"):
            continue
        label = f'{config["label"]} ({config["completed"]} runs)'
        ax.fill_between(minutes, finite(band["p10"]), finite(band["p90"]), color=colour, alpha=0.2, linewidth=0)
        ax.plot(minutes, finite(band["p50"]), color=colour, linewidth=2, label=label)
    ax.set_title(metric["title"])
    ax.set_xlabel("game minute")
    ax.set_ylabel(metric["axis"])
    ax.set_xlim(0, max(minutes) if minutes else 1)
    ax.set_ylim(bottom=0)
    if metric["axis"] in ("rooms", "zones", "staff", "groups"):
        ax.yaxis.set_major_locator(MaxNLocator(integer=True))  # counts: no half rooms on the axis
    ax.grid(True, alpha=0.3)
    ax.legend(loc="best", fontsize="small")
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)


def milestone_plot(summary, path):
    configs = summary["configs"]
    if not configs or not configs[0]["milestones"]:
        return False
    names = [m["name"] for m in configs[0]["milestones"]]
    limit = summary["gameMinutes"]
    fig, ax = plt.subplots(figsize=(9, 0.32 * len(names) + 1.6), dpi=100)
    step = 0.8 / max(1, len(configs))
    for i, (config, colour) in enumerate(zip(configs, colours(len(configs)))):
        ys, med, lo, hi = [], [], [], []
        for row, m in enumerate(config["milestones"]):
            if m["median"] is None:
                continue
            y = row - 0.4 + step * (i + 0.5)
            p10 = m["p10"] if m["p10"] is not None else m["median"]
            p90 = m["p90"] if m["p90"] is not None else limit
            ys.append(y)
            med.append(m["median"])
            lo.append(m["median"] - p10)
            hi.append(p90 - m["median"])
        ax.errorbar(med, ys, xerr=[lo, hi], fmt="o", color=colour, capsize=3, markersize=4, label=config["label"])
    ax.set_yticks(range(len(names)))
    ax.set_yticklabels(names, fontsize="small")
    ax.invert_yaxis()
    ax.set_xlim(0, limit)
    ax.set_xlabel("game minute (median, 10-90 % of the seeds; missing: not reached by most seeds)")
    ax.set_title("Milestones")
    ax.grid(True, axis="x", alpha=0.3)
    ax.legend(loc="lower right", fontsize="small")
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)
    return True


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        summary = json.load(f)
    out = sys.argv[2]
    plots = []
    for metric in summary["metrics"]:
        name = f'{metric["key"]}.png'
        metric_plot(summary, metric, os.path.join(out, name))
        plots.append({"file": name, "title": metric["title"]})
    if milestone_plot(summary, os.path.join(out, "milestones.png")):
        plots.append({"file": "milestones.png", "title": "Milestones"})
    with open(os.path.join(out, "plots.json"), "w", encoding="utf-8") as f:
        json.dump(plots, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
