#!/usr/bin/env bash
# The speed figures of this build beside those of an earlier commit, measured in one run
# on this machine: the two bench programs run by turns, three times each, so both meet
# the same load. The figures that both print are shown side by side (medians).
#   bench/compare.sh [COMMIT]    by default the last commit before the edit history
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-4a1ae75}
dir=${TMPDIR:-/tmp}/quarvel-baseline-$base
if [ ! -x "$dir/build/quarvel_bench" ]; then
  rm -rf "$dir"
  git worktree add --detach -f "$dir" "$base" >/dev/null
  cmake -S "$dir" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir/build" --target quarvel_bench >&2
fi
cmake --build build --target quarvel_bench >&2
out=$(mktemp -d)
for run in 1 2 3; do
  "$dir/build/quarvel_bench" 2>/dev/null > "$out/base$run"
  ./build/quarvel_bench 2>/dev/null > "$out/now$run"
done
python3 - "$out" <<'PY'
import re, statistics, sys
out = sys.argv[1]
def figures(path):
    # Each figure is named by its row and its column's heading, so that tables whose rows
    # share names (a window's switch, the same window's marks) stay apart. A figure may
    # carry its target after it: "1.35 ms (≤ 1)".
    found = {}
    heading = []
    # The table whose column first bore each heading.
    first_table = {}
    for line in open(path):
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if len(cells) < 2 or cells[0].startswith('---'):
            continue
        if cells[0] in ('Measure', 'Window', 'Release', 'Records of one byte'):
            heading = cells
            continue
        # A row named by two cells ("1,000", "mod apply") keeps both.
        name = cells[0]
        if not re.match(r'[0-9.]', cells[1]):
            name = f'{cells[0]} {cells[1]}'
        for i, cell in enumerate(cells[1:], start=1):
            m = re.match(r'(-?[0-9.]+)( ms| MiB)?( \(.*\))?$', cell)
            if m:
                column = heading[i] if i < len(heading) else str(i)
                key = f'{name} — {column}' if len(heading) > 2 else name
                # Tables may share a column's heading ("Marks added"): a later table's is
                # told apart by its first figure's heading, whatever its figures are.
                table = first_table.setdefault(column, heading[1] if len(heading) > 1 else '')
                if len(heading) > 2 and table != heading[1]:
                    key = f'{name} — {column} ({heading[1]})'
                found[key] = float(m.group(1))
    return found
base = [figures(f'{out}/base{i}') for i in (1, 2, 3)]
now = [figures(f'{out}/now{i}') for i in (1, 2, 3)]
print('| Measure | Before | Now | Change |\n|---|---|---|---|')
for key in base[0]:
    if all(key in run for run in base + now):
        b = statistics.median(run[key] for run in base)
        n = statistics.median(run[key] for run in now)
        change = f'{100 * (n - b) / b:+.0f}%' if b > 0 else ''
        print(f'| {key} | {b:g} | {n:g} | {change} |')
PY
rm -rf "$out"
