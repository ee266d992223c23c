#!/bin/sh
# Runs $JUYUE_PROGRAM with the arguments given, under the device clock the
# script (--script FILE) names in a line "#clock SPEC" (libfaketime's: an
# offset, "+70y" for seventy years ahead, or "@2026-12-12 11:00:00" for a
# clock that starts then and runs on), else under the real clock. Each
# launch is marked "juyue launch: FILE" on standard error, so a check after
# the session can tell the launches' log lines apart.
# Stands in for the program in a scripted session whose launches run under
# different clocks.
script=
previous=
for arg in "$@"; do
  if [ "$previous" = --script ]; then script=$arg; fi
  previous=$arg
done
echo "juyue launch: $script" >&2
clock=
if [ -n "$script" ]; then clock=$(sed -n 's/^#clock //p' "$script" | head -n 1); fi
if [ -n "$clock" ]; then
  # Only the wall clock moves, as on a device set wrong: timers and waits
  # run on the monotonic clock, which stays.
  # libfaketime is preloaded ahead of a sanitizer build's runtime, which
  # would otherwise refuse to start.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    FAKETIME_DONT_FAKE_MONOTONIC=1 exec faketime -f "$clock" "$JUYUE_PROGRAM" "$@"
fi
exec "$JUYUE_PROGRAM" "$@"
