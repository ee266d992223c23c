# Runs juyue in a fresh home and checks how it ends: with MODE run-for it
# stops itself after --run-for 0.2; with MODE sigterm it runs until a
# SIGTERM, sent once it has printed its home (the signals are taken by then);
# with MODE sigterm-script the SIGTERM comes while it plays a script that
# waits 600 s, and must end the wait. Each must exit with 0 after printing
# the home folder (the script's wait well within the test's time-out).
# With -DWEB_ENGINE=on juyue runs with the web engine and must have started
# it (run on a display: WithDisplay.sh).
file(REMOVE_RECURSE ${HOME})
file(MAKE_DIRECTORY ${HOME})
set(out_file ${HOME}.out)
set(ARGS "")
if(WEB_ENGINE)
  set(ARGS --web-engine ${WEB_ENGINE})
endif()
if(MODE STREQUAL "run-for")
  execute_process(COMMAND ${JUYUE} --home ${HOME} --run-for 0.2 ${ARGS}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
elseif(MODE MATCHES "^sigterm")
  # The shell waits (polling, up to a minute) for the home line, sends the
  # signal and hands on juyue's exit status.
  file(REMOVE ${out_file})
  set(extra ${ARGS})
  if(MODE STREQUAL "sigterm-script")
    file(WRITE ${HOME}/wait.txt "wait 600\nlog \"waited to the end\"\n")
    list(APPEND extra --script ${HOME}/wait.txt)
  endif()
  execute_process(
    COMMAND sh -c [=[
juyue="$0" home="$1" out="$2"
shift 2
"$juyue" --home "$home" "$@" >"$out" &
pid=$!
tries=0
until grep -q "juyue home:" "$out" 2>/dev/null; do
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
]=] ${JUYUE} ${HOME} ${out_file} ${extra}
    RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 120)
  file(READ ${out_file} out)
else()
  message(FATAL_ERROR "MODE must be run-for, sigterm or sigterm-script")
endif()
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "juyue exited with ${status}: ${err}")
endif()
if(WEB_ENGINE AND err MATCHES "without the engine")
  message(FATAL_ERROR "juyue did not start the web engine: ${err}")
endif()
if(MODE STREQUAL "sigterm-script" AND out MATCHES "waited to the end")
  message(FATAL_ERROR "the script's wait ran to its end despite the SIGTERM")
endif()
string(FIND "${out}" "juyue home: ${HOME}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "juyue did not print its home ${HOME}")
endif()
