#!/bin/sh
# Runs $JUYUE_PROGRAM with the arguments given, under the device clock the
# script (--script FILE) names in a line "#clock SPEC" (libfaketime's: an
# offset, "+70y" for seventy years ahead, or "@2026-12-12 11:00:00" for a
# clock that starts then and runs on), else under the real clock. Lines
# "#clock-step SNAPSHOT OFFSET" set the device's clock while the session
# plays: once the session has written the snapshot SNAPSHOT, the clock is
# OFFSET (libfaketime's offset from the real time, "-1d" or "-120") away
# from the real time, as when its owner corrects it. Each launch is marked
# "juyue launch: FILE" on standard error, so a check after the session can
# tell the launches' log lines apart.
# Stands in for the program in a scripted session whose launches run under
# different clocks.
script=
snapshots=
previous=
for arg in "$@"; do
  if [ "$previous" = --script ]; then script=$arg; fi
  if [ "$previous" = --snapshots ]; then snapshots=$arg; fi
  previous=$arg
done
echo "juyue launch: $script" >&2
clock=
steps=
if [ -n "$script" ]; then
  clock=$(sed -n 's/^#clock //p' "$script" | head -n 1)
  steps=$(sed -n 's/^#clock-step //p' "$script")
fi
# Only the wall clock moves, as on a device set wrong: timers and waits
# run on the monotonic clock, which stays. libfaketime is preloaded ahead
# of a sanitizer build's runtime, which would otherwise refuse to start.
export FAKETIME_DONT_FAKE_MONOTONIC=1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
if [ -n "$steps" ]; then
  lib=
  for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    if [ -e "$candidate" ]; then lib=$candidate; break; fi
  done
  if [ -z "$lib" ]; then echo "libfaketime not found" >&2; exit 1; fi
  if [ -z "$snapshots" ]; then echo "#clock-step needs --snapshots" >&2; exit 1; fi
  offsets=$(mktemp)
  echo "${clock:-+0}" >"$offsets"
  # Read again at least every second: a step lands within one.
  LD_PRELOAD=$lib FAKETIME_TIMESTAMP_FILE=$offsets FAKETIME_CACHE_DURATION=1 "$JUYUE_PROGRAM" "$@" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null' INT TERM
  echo "$steps" | while read -r name offset; do
    until [ -e "$snapshots/$name.png" ]; do
      kill -0 "$pid" 2>/dev/null || exit 0
      sleep 0.05
    done
    echo "$offset" >"$offsets"
    echo "device clock: $offset from the real time" >&2
  done
  wait "$pid"
  status=$?
  rm -f "$offsets"
  exit "$status"
fi
if [ -n "$clock" ]; then exec faketime -f "$clock" "$JUYUE_PROGRAM" "$@"; fi
exec "$JUYUE_PROGRAM" "$@"
