#!/usr/bin/env bash
# What ./run.sh starts: the demonstration network, with the editor on the offscreen platform
# ending once the three simulated nodes show on line (within its 10 s). The demonstration
# document is the user's own copy: made the first time, then opened as the user left it,
# never replaced nor deleted.
set -uo pipefail
source_dir=$1
unshare --net true 2>/dev/null || { [[ "${CI:-}" == true ]] && exit 1; exit 77; }
data=$(mktemp -d "${TMPDIR:-/tmp}/ixo-demo-data.XXXXXX")
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME=$data
fail() { echo "run_demo_test: $*"; exit 1; }

"$source_dir/scripts/demo-network" --exit-when-online=3 /nologo || fail "the nodes did not come on line"
copy=$data/ixo/Demo.wov
[[ -f "$copy" ]] || fail "no copy of the demonstration document in $data/ixo"
cmp -s "$copy" "$source_dir/data/Demo.wov" || fail "the first copy differs from data/Demo.wov"

echo '<!-- kept by the user -->' >>"$copy"
"$source_dir/scripts/demo-network" --exit-when-online=3 /nologo || fail "the second run did not come on line"
grep -q 'kept by the user' "$copy" || fail "the user's copy was replaced"
echo "run_demo_test: three nodes on line; the user's copy is kept"
