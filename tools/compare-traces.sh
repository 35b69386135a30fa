#!/usr/bin/env bash
# Plays every campaign solution, and a table of random scripts made from a
# fixed seed, with each simulator named, and compares their exact traces
# (--exact: every number as the hexadecimal form of its bits) byte for byte.
# Each script is played frame by frame (catch-up off, every frame printed)
# and with the shipped catch-up at 60 frames a second (every tick printed).
# The first simulator is the reference; any difference fails, with the first
# line that differs.
#
#   tools/compare-traces.sh GAME_DIR LABEL=COMMAND [LABEL=COMMAND ...]
#
# COMMAND is the simulator with what runs it, split at spaces ("qemu-aarch64
# build-arm64/tools/sim/vanto_sim"). GAME_DIR is a native build's game
# directory.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
game=$(cd "$1" && pwd)
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t levels < <(grep -v '^[[:space:]]*\(#\|$\)' "$root/content/levels/campaign.txt")
count=${#levels[@]}

# The runs: a name, the options, the script.
names=()
options=()
scripts=()
add_runs() {  # NAME SCRIPT OPTIONS...
  local name=$1 script=$2
  shift 2
  names+=("$name.frames") options+=("$* --every 1 --catch-up 1") scripts+=("$script")
  names+=("$name.ticks") options+=("$* --fps 60 --ticks") scripts+=("$script")
}
for solution in "$root"/content/solutions/*.txt; do
  file=$(basename "$solution" .txt)
  level=${file%%.*}
  index=-1
  for i in "${!levels[@]}"; do [ "${levels[$i]}" = "$level" ] && index=$i; done
  [ "$index" -ge 0 ] || continue
  extra=()
  case $file in *.entry*) extra=(--entry "${file##*.entry}") ;; esac
  add_runs "$file" "$solution" --level "$index" --until-level $(((index + 1) % count)) "${extra[@]}"
done

# Random scripts: the start key, then blocks of frames that press and let go
# of the swing and reel keys, move the mouse, shoot and release, holding
# only what they pressed.
RANDOM=20261217
keys=(30 32 17 31)
for n in $(seq 1 20); do
  script=$work/random$n.txt
  {
    echo "frame 28"
    held=()
    for _ in $(seq 1 60); do
      line="frames $((RANDOM % 9 + 1))"
      key=${keys[$((RANDOM % 4))]}
      if [[ " ${held[*]} " == *" $key "* ]]; then
        line+=" -$key"
        held=(${held[@]/$key/})
      elif [ $((RANDOM % 3)) -ne 0 ]; then
        line+=" +$key"
        held+=("$key")
      fi
      case $((RANDOM % 6)) in
        0) line+=" click:left" ;;
        1) line+=" click:right" ;;
        2) line+=" mouse:$((RANDOM % 81 - 40)),$((RANDOM % 81 - 40))" ;;
      esac
      echo "$line"
    done
  } > "$script"
  add_runs "random$n" "$script" --level $((n % count))
done

labels=()
commands=()
for spec in "$@"; do
  labels+=("${spec%%=*}")
  commands+=("${spec#*=}")
done
failed=0
for r in "${!names[@]}"; do
  for s in "${!labels[@]}"; do
    # shellcheck disable=SC2086
    status=0
    ${commands[$s]} --game "$game" ${options[$r]} --exact "${scripts[$r]}" > "$work/$s.out" 2> "$work/$s.err" || status=$?
    echo "$status" >> "$work/$s.out"
    if [ "$s" -gt 0 ] && ! cmp -s "$work/0.out" "$work/$s.out"; then
      echo "${names[$r]}: ${labels[$s]} differs from ${labels[0]}:"
      diff "$work/0.out" "$work/$s.out" | head -n 4
      failed=1
    fi
  done
done
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "compare-traces: ${#names[@]} runs give the same bits with ${labels[*]}"
