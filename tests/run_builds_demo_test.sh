#!/usr/bin/env bash
# ./run.sh builds one target, "programs", and then starts the demonstration network: every
# program the demonstration starts (scripts/demo-network's list) must be among what that
# target builds, or a fresh clone shows a network with no node on line.
# Reads what the target depends on from the build file; builds nothing.
set -uo pipefail
build=$1
source_dir=$2
fail() { echo "run_builds_demo_test: $*"; exit 1; }

grep -q -- '--target programs' "$source_dir/run.sh" || fail "run.sh no longer builds the target programs"
started=$(sed -n 's/^programs=(\(.*\))$/\1/p' "$source_dir/scripts/demo-network")
[[ -n "$started" ]] || fail "scripts/demo-network does not list the programs it starts"

# The files a target builds, through its phony targets, read from the build file itself (no
# ninja process, which may be busy with its logs while other tests run).
declare -A seen=()
built=()
walk() {
  local target=$1 line dep
  [[ -n "${seen[$target]:-}" ]] && return
  seen[$target]=1
  line=$(grep -m1 -F "build $target: phony " "$build/build.ninja") || return
  for dep in ${line#"build $target: phony "}; do
    [[ "$dep" == "|" || "$dep" == "||" ]] && continue
    built+=("$dep")
    walk "$dep"
  done
}
walk programs
for program in $started; do
  printf '%s\n' "${built[@]}" | grep -qx "bin/$program" ||
    fail "the target programs does not build $program, which the demonstration starts"
done
echo "run_builds_demo_test: the target programs builds $started"
