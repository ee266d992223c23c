#!/bin/sh
# Runs $JUYUE_FAKED with the arguments given on a clock that starts at
# $JUYUE_FAKE_START ("YYYY-MM-DD HH:MM:SS" in the time zone TZ names) and
# runs on from there. Stands in for the program in a scripted session that
# must stand on a day of its own (a weekend, a holiday). Only the wall
# clock moves: the run loop's timers keep the monotonic clock.
export FAKETIME_DONT_FAKE_MONOTONIC=1
exec faketime "$JUYUE_FAKE_START" "$JUYUE_FAKED" "$@"
