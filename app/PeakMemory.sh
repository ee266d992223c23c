#!/bin/sh
# Runs $JUYUE_MEASURED with the arguments given and fails when its peak
# resident memory (VmHWM, read while it runs) passes $JUYUE_PEAK_LIMIT_KB
# (0: no bound, the peak is only printed).
# Stands in for the program in a scripted session, so the session shows
# that what it does keeps the memory bounded.
"$JUYUE_MEASURED" "$@" &
pid=$!
peak=0
while [ -r "/proc/$pid/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2>/dev/null; do
  hwm=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$pid/status" 2>/dev/null)
  if [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ]; then peak=$hwm; fi
  sleep 0.2
done
wait "$pid"
status=$?
echo "peak resident memory: $peak kB (limit $JUYUE_PEAK_LIMIT_KB kB)"
if [ "$status" -eq 0 ] && [ "${JUYUE_PEAK_LIMIT_KB:-0}" -gt 0 ] && [ "$peak" -gt "$JUYUE_PEAK_LIMIT_KB" ]; then
  echo "peak resident memory $peak kB is above $JUYUE_PEAK_LIMIT_KB kB" >&2
  exit 1
fi
exit "$status"
