#!/bin/sh
# Refreshes the Finnish translation source from every translatable text under src/: existing
# translations are kept, new texts come in unfinished, texts no longer in the sources are dropped.
# Usage: update-ts.sh [file.ts]   (default: zeva3d_fi.ts beside this script)
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
ts="${1:-$here/zeva3d_fi.ts}"
lupdate="${LUPDATE:-lupdate}"
"$lupdate" -silent -no-obsolete -locations none -target-language fi_FI "$here/../.." -ts "$ts"
