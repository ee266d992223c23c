# juyue --window with no display to show it on: it must fail at once with
# exit status 1 and exactly one line on stderr that says why, launching
# nothing (no home line on stdout).
file(REMOVE_RECURSE ${HOME})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        ${JUYUE} --home ${HOME} --window --run-for 5
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "juyue --window without a display exited with ${status} (want 1): ${out} ${err}")
endif()
if(NOT err STREQUAL "juyue: --window: no display to show the window on (DISPLAY is unset)\n")
  message(FATAL_ERROR "want one line saying there is no display, got: [${err}]")
endif()
if(out MATCHES "juyue home:")
  message(FATAL_ERROR "juyue went on to launch: ${out}")
endif()
