#!/usr/bin/env bash
# The speed budgets in one run: each figure is a ratio to a baseline the benchmark measures in the
# same process (bare Bullet, free flight, an empty frame), the minimum over REPS repetitions.
#
#   city minute      BM_CityMinuteOfFlightVsBareBullet: a minute of free flight reached through
#                    the menu, against bare Bullet stepping the same city
#   fire mission     BM_CityMinuteWithAMissionVsFreeFlight: a minute of mission 15, HIGH and LOW,
#                    against a minute of free flight
#   physics          BM_PhysicsEngineVsBareBullet_*: the engine's physics against bare Bullet
#                    doing the same work and reading the same contacts
#   720p frame       BM_WindowCityInFlight and BM_CityHarbour/1 (the harbour, its mirror showing)
#                    at 1280 x 720 against BM_CityHarbour/0, an empty frame (needs a display;
#                    without DISPLAY an Xvfb of its own is started)
#
# BEFORE=path/to/an/older/rotorcity_bench measures it in the same turns, row by row, to put a
# change side by side with what came before. The start-up and memory rows are bench/startup.sh's,
# the rebuild row tools/rebuild_cost.sh's.
#
#   bench/budgets.sh
#   REPS=5 BEFORE=/tmp/old/build/bench/bench/rotorcity_bench bench/budgets.sh
set -euo pipefail
cd "$(dirname "$0")/.."

reps=${REPS:-3}
cmake --preset bench >/dev/null && cmake --build --preset bench --target rotorcity_bench >/dev/null
after=build/bench/bench/rotorcity_bench
before=${BEFORE:-}

# shellcheck source=bench/scratch_and_display.sh
source bench/scratch_and_display.sh "${BUDGETS_DISPLAY:-96}"

benches=(after)
[[ -n $before ]] && benches=(before after)
binary() { if [[ $1 == before ]]; then echo "$before"; else echo "$after"; fi; }

# Runs the benchmarks matching $2 with binary $1 into $work/<name>.<tag>.json.
run() {
  "$(binary "$1")" --benchmark_filter="$2" --benchmark_repetitions="$reps" --benchmark_format=json \
    >"$work/$1.$3.json" 2>/dev/null
}

for name in "${benches[@]}"; do run "$name" 'BM_CityMinuteOfFlightVsBareBullet' city; done
for name in "${benches[@]}"; do run "$name" 'BM_CityMinuteWithAMissionVsFreeFlight' fire; done
for name in "${benches[@]}"; do run "$name" 'BM_PhysicsEngineVsBareBullet' physics; done
for name in "${benches[@]}"; do run "$name" 'BM_WindowCityInFlight|BM_CityHarbour/[01]/' frame; done

python3 - "$work" "${benches[@]}" <<'EOF'
import json, sys
work, names = sys.argv[1], sys.argv[2:]

def runs(name, tag):
    with open(f"{work}/{name}.{tag}.json") as f:
        return [b for b in json.load(f)["benchmarks"] if b.get("run_type") == "iteration"]

def base_name(b):
    return b["name"].split("/iterations")[0].split("/repeats")[0]

def least(name, tag, bench, key):
    values = [b[key] for b in runs(name, tag) if base_name(b).startswith(bench) and key in b]
    return min(values) if values else float("nan")

def ms(name, tag, bench):
    values = [b["real_time"] for b in runs(name, tag) if base_name(b) == bench]
    return min(values) if values else float("nan")

rows = []
for name in names:
    empty = least(name, "frame", "BM_CityHarbour/0", "ms")
    flight = ms(name, "frame", "BM_WindowCityInFlight")
    harbour = least(name, "frame", "BM_CityHarbour/1", "ms")
    rows += [
        (name, "city minute vs bare Bullet", least(name, "city", "BM_CityMinuteOfFlightVsBareBullet", "ratio"), "goal <= 1.1"),
        (name, "fire mission HIGH vs free flight", least(name, "fire", "BM_CityMinuteWithAMissionVsFreeFlight", "ratio"), "goal <= 2"),
        (name, "fire mission LOW vs free flight", least(name, "fire", "BM_CityMinuteWithAMissionVsFreeFlight", "low_ratio"), ""),
    ]
    for kind in ("Settle", "Stirred", "Steered"):
        rows.append((name, f"physics {kind.lower()} vs bare Bullet",
                     least(name, "physics", f"BM_PhysicsEngineVsBareBullet_{kind}", "ratio"), "goal <= 1.05"))
    rows += [
        (name, f"720p flight frame ms (empty frame {empty:.2f} ms)", flight, "goal <= 8.3"),
        (name, "720p flight frame vs empty frame", flight / empty, ""),
        (name, "720p harbour frame ms, mirror showing", harbour, "goal <= 8.3"),
        (name, "720p harbour frame vs empty frame", harbour / empty, ""),
    ]
width = max(len(r[1]) for r in rows)
for who, what, value, goal in rows:
    print(f"{who:7} {what:{width}} {value:9.3f}  {goal}")
EOF
