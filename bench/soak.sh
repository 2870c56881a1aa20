#!/usr/bin/env bash
# Several workstations saving settlements on one demo database for a while, one of them killed
# (SIGKILL) at random moments and started again. After every kill the file must be intact,
# every settlement a workstation reported saved must be there and no sequence may stand behind
# the keys it handed out; at the end no workstation may have met a duplicate key or waited
# past the lock time-out. Status 0 when all held.
#   bench/soak.sh [SECONDS (60)] [WORKSTATIONS (4)]
# BUILD_DIR picks the build (build-test by default); the worker is built there when missing.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-test}
seconds=${1:-60}
workstations=${2:-4}

if [ ! -x "$build/bench/soak_worker" ]; then
  cmake --build "$build" --parallel "${JOBS:-4}" --target soak_worker >/dev/null || exit 1
fi
worker=$build/bench/soak_worker
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

work=$(mktemp -d)
trap 'kill -9 "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
db=$work/soak.db
"$worker" "$db" prepare >/dev/null || { echo "soak: the demo database could not be made" >&2; exit 1; }

pids=()
start() {
  "$worker" "$db" save >>"$work/saved.$1" 2>>"$work/errors.$1" &
  pids[$1]=$!
}
for ((i = 0; i < workstations; i++)); do start "$i"; done

kills=0
failures=0
check() {
  cat "$work"/saved.* 2>/dev/null | awk '$1 == "salvo" { print $2 }' >"$work/keys"
  if ! "$worker" "$db" check "$work/keys" >"$work/check" 2>&1; then
    failures=$((failures + 1))
    echo "after kill $kills:" >&2
    cat "$work/check" >&2
  fi
}
deadline=$((SECONDS + seconds))
while ((SECONDS < deadline)); do
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 0.2 + (r % 180) / 100 }')"
  victim=$((RANDOM % workstations))
  kill -9 "${pids[$victim]}" 2>/dev/null
  wait "${pids[$victim]}" 2>/dev/null
  kills=$((kills + 1))
  check
  start "$victim"
done
for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
wait 2>/dev/null
check

saved=$(wc -l <"$work/keys")
duplicates=$(cat "$work"/errors.* | grep -c 'ORA-00001')
timeouts=$(cat "$work"/errors.* | grep -c 'ORA-00054')
other=$(cat "$work"/errors.* | grep 'ERROR' | grep -vc 'ORA-00001\|ORA-00054')
echo "soak: $seconds s, $workstations workstations, $kills kills, $saved settlements saved;" \
  "failed checks $failures, duplicate keys $duplicates, lock time-outs $timeouts, other errors $other"
if ((other > 0)); then
  cat "$work"/errors.* | grep 'ERROR' | grep -v 'ORA-00001\|ORA-00054' | sort | uniq -c | head >&2
fi
((failures == 0 && duplicates == 0 && timeouts == 0 && other == 0))
