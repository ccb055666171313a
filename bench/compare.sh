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
  cmake --build "$dir/build" --target quarvel_bench
fi
cmake --build build --target quarvel_bench
out=$(mktemp -d)
for run in 1 2 3; do
  "$dir/build/quarvel_bench" 2>/dev/null > "$out/base$run"
  ./build/quarvel_bench 2>/dev/null > "$out/now$run"
done
python3 - "$out" <<'PY'
import re, statistics, sys
out = sys.argv[1]
def figures(path):
    found = {}
    for line in open(path):
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if len(cells) < 2 or cells[0] in ('Measure', 'Window') or cells[0].startswith('---'):
            continue
        values = [float(m.group(1)) for m in (re.match(r'([0-9.]+)( ms)?$', c) for c in cells[1:3]) if m]
        for i, value in enumerate(values):
            found[cells[0] + ('' if i == 0 else ' (record switch)')] = value
    return found
base = [figures(f'{out}/base{i}') for i in (1, 2, 3)]
now = [figures(f'{out}/now{i}') for i in (1, 2, 3)]
print('| Measure | Before | Now | Change |\n|---|---|---|---|')
for key in base[0]:
    if all(key in run for run in base + now):
        b = statistics.median(run[key] for run in base)
        n = statistics.median(run[key] for run in now)
        print(f'| {key} | {b:g} | {n:g} | {100 * (n - b) / b:+.0f}% |')
PY
rm -rf "$out"
