# Runs juyue in a fresh home and checks how it ends: with MODE run-for it
# stops itself after --run-for 0.2; with MODE sigterm it runs until a
# SIGTERM, sent once it has printed its home (the signals are taken by then).
# Either way it must exit with 0 after printing the home folder.
file(REMOVE_RECURSE ${HOME})
file(MAKE_DIRECTORY ${HOME})
set(out_file ${HOME}.out)
if(MODE STREQUAL "run-for")
  execute_process(COMMAND ${JUYUE} --home ${HOME} --run-for 0.2
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
elseif(MODE STREQUAL "sigterm")
  # The shell waits (polling, up to a minute) for the home line, sends the
  # signal and hands on juyue's exit status.
  file(REMOVE ${out_file})
  execute_process(
    COMMAND sh -c [=[
"$0" --home "$1" >"$2" &
pid=$!
tries=0
until grep -q "juyue home:" "$2" 2>/dev/null; do
  if ! kill -0 $pid 2>/dev/null || [ $tries -ge 1200 ]; then
    kill -KILL $pid 2>/dev/null
    wait $pid
    echo "juyue ended or hung before printing its home" >&2
    exit 99
  fi
  tries=$((tries + 1))
  sleep 0.05
done
kill -TERM $pid
wait $pid
]=] ${JUYUE} ${HOME} ${out_file}
    RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 120)
  file(READ ${out_file} out)
else()
  message(FATAL_ERROR "MODE must be run-for or sigterm")
endif()
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "juyue exited with ${status}: ${err}")
endif()
string(FIND "${out}" "juyue home: ${HOME}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "juyue did not print its home ${HOME}")
endif()
