#!/bin/sh
# Runs a command on an X display, for tests of programs that start the web
# engine: DISPLAY when it is set, otherwise a private Xvfb on a free display
# number (Xvfb picks it and writes it to -displayfd), ended after the
# command. Without a display to be had it exits 77, which CTest counts as a
# skip, unless JUYUE_ENGINE_TESTS_REQUIRED is set (CI): then 1.
# Usage: WithDisplay.sh COMMAND [ARGS...]
if [ -z "$DISPLAY" ]; then
  dir=$(mktemp -d) || exit 1
  # -noreset: a server that resets once its last client leaves drops a
  # client connecting meanwhile (the next launch of a session).
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$dir/display" 2>"$dir/log" &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  tries=0
  # Xvfb writes the number and a line feed once it listens; on a machine
  # busy on every core that takes a while, so it has two minutes.
  until [ "$(wc -l <"$dir/display")" -ge 1 ]; do
    tries=$((tries + 1))
    if [ $tries -gt 2400 ] || ! kill -0 $xvfb 2>/dev/null; then
      echo "no X display: Xvfb did not start ($(cat "$dir/log" 2>/dev/null | tail -n 1))" >&2
      if [ -n "$JUYUE_ENGINE_TESTS_REQUIRED" ]; then exit 1; fi
      exit 77
    fi
    sleep 0.05
  done
  DISPLAY=":$(cat "$dir/display")"
  export DISPLAY
  "$@"
  exit $?
fi
exec "$@"
