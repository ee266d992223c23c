# juyue without its desktop module beside it (a copy of the executable
# alone): asked for the web engine it says so in one line and runs with the
# web views' recording pages; asked for a window it fails at once with
# exit status 1 and that line.
file(REMOVE_RECURSE ${HOME})
file(MAKE_DIRECTORY ${HOME}/bin)
file(COPY ${JUYUE} DESTINATION ${HOME}/bin)
get_filename_component(name ${JUYUE} NAME)
set(alone ${HOME}/bin/${name})
set(line "juyue: no web engine and no window: [^\n]*libjuyue_desktop.so[^\n]*\n")

execute_process(COMMAND ${CMAKE_COMMAND} -E env DISPLAY=:97
                        ${alone} --home ${HOME}/home --web-engine on --run-for 1
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "juyue --web-engine on without its module exited with ${status} (want 0): ${out} ${err}")
endif()
string(REGEX MATCHALL "${line}" lines "${err}")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "want one line saying the module is missing, got: [${err}]")
endif()
if(NOT out MATCHES "juyue home:")
  message(FATAL_ERROR "juyue did not launch without the engine: ${out}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env DISPLAY=:97
                        ${alone} --home ${HOME}/home --window --run-for 1
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "juyue --window without its module exited with ${status} (want 1): ${out} ${err}")
endif()
if(NOT err MATCHES "^${line}$")
  message(FATAL_ERROR "want exactly one line saying the module is missing, got: [${err}]")
endif()
if(out MATCHES "juyue home:")
  message(FATAL_ERROR "juyue went on to launch: ${out}")
endif()
