#!/usr/bin/env bash
# The page of a run as a browser shows it: headless Chromium prints the page of the pile group
# example to PNG, and the picture must hold ink, and the coloured pixels of the drawn curves
# beyond those of the same page with its curves taken out; a blank page printed the same way
# must show no ink. Needs chromium and python3; not part of the default ctest run.
# Usage: tests/render_check.sh [TAVRO] [DIR to keep the pictures in]
set -euo pipefail
cd "$(dirname "$0")/.."
tavro=$(realpath "${1:-build/tavro}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tavro" run examples/pile_group_3d/pile_group_3d.inp --outdir "$work" -q >/dev/null
# The control: the same page with the curves of every plot taken out.
python3 - "$work/pile_group_3d.html" "$work/control.html" <<'PY'
import re, sys
page = open(sys.argv[1], encoding="utf-8").read()
control, n = re.subn(r'<g class="data">.*?</g>\n(?=(<g class="legend">|</svg>))', "", page, flags=re.S)
if n == 0:
    sys.exit("render_check: the page has no plots to take out")
open(sys.argv[2], "w", encoding="utf-8").write(control)
PY
printf '<!DOCTYPE html>\n<html><head><title>blank</title></head><body></body></html>\n' \
  > "$work/blank.html"

shot() {
  timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --screenshot="$2" --window-size=1200,4000 "file://$1" >/dev/null 2>&1
  [ -s "$2" ] || { echo "render_check: chromium wrote no picture of $1" >&2; exit 1; }
}
shot "$work/pile_group_3d.html" "$work/page.png"
shot "$work/blank.html" "$work/blank.png"
shot "$work/control.html" "$work/control.png"

python3 tests/png_ink.py "$work/blank.png" --blank
python3 tests/png_ink.py "$work/page.png" --plots "$work/control.png"
if [ -n "${2:-}" ]; then mkdir -p "$2" && cp "$work/page.png" "$work/control.png" "$2/"; fi
echo "render_check: the page renders with its plots"
