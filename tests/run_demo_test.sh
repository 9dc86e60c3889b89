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

# A demonstration started in a session of its own, as from a terminal (where Ctrl+C is not
# ignored, as it is for a command this script puts in the background); its tag is its PID (the
# script keeps its PID through the namespace it makes). Waits until its editor runs.
start_demo() {
  setsid env --default-signal=INT "$source_dir/scripts/demo-network" /nologo 2>"$data/demo.err" &
  demo=$!
  tag=ixodemo$demo
  for _ in $(seq 300); do
    [[ -n "$(tagged tessaly)" ]] && return 0
    sleep 0.1
  done
  fail "the demonstration's editor did not start"
}
# The processes of the demonstration (optionally only those of one program).
tagged() {
  local pid
  for pid in $(grep -lzx "IXO_DEMO_TAG=$tag" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3); do
    [[ -z "${1:-}" || "$(cat "/proc/$pid/comm" 2>/dev/null)" == "$1" ]] && echo "$pid"
  done
}
nothing_left() {
  local left
  left=$(tagged)
  [[ -z "$left" ]] || fail "$1: still running: $(ps -o comm= -p "$left" | tr '\n' ' ')"
  ip netns list 2>/dev/null | grep -q "^$tag-" && fail "$1: its namespaces are left"
  grep -l "^$tag " /tmp/ixo-demo.*/record 2>/dev/null && fail "$1: its folder is left"
  return 0
}

# Ctrl+C in the terminal ends the editor; the nodes then stop with it, quietly.
start_demo
sleep 3
kill -INT -- "-$demo"
wait "$demo"
grep -q "stopped" "$data/demo.err" && fail "Ctrl+C told of nodes that stopped: $(cat "$data/demo.err")"
nothing_left "after Ctrl+C"

# Killed hard, it leaves its nodes; --clean stops exactly those, and says what it cleaned.
start_demo
kill -9 "$demo" $(tagged tessaly)
wait "$demo" 2>/dev/null
[[ -n "$(tagged nodesim)" ]] || fail "nothing was left to clean up after a hard kill"
"$source_dir/scripts/demo-network" --clean | grep -q "cleaned up the demonstration $tag" ||
  fail "--clean did not clean up $tag"
sleep 0.5  # the nodes' own zombies are reaped by init
left=$(for pid in $(tagged); do [[ "$(ps -o stat= -p "$pid")" == Z* ]] || echo "$pid"; done)
[[ -z "$left" ]] || fail "--clean left: $(ps -o comm= -p "$left" | tr '\n' ' ')"
ip netns list 2>/dev/null | grep -q "^$tag-" && fail "--clean left the namespaces"
echo "run_demo_test: three nodes on line; the user's copy is kept; Ctrl+C and --clean leave nothing"
