# Script mode: renders the page scripts of both profiles into OUT with RENDER, then runs
# Node's test runner over the tests in TESTS with VELMORA_RENDERED_SCRIPTS naming OUT.
execute_process(COMMAND "${RENDER}" "${OUT}" windows linux RESULT_VARIABLE render_result)
if(NOT render_result EQUAL 0)
  message(FATAL_ERROR "render_scripts failed: ${render_result}")
endif()
file(GLOB test_files "${TESTS}/*.test.js")
set(ENV{VELMORA_RENDERED_SCRIPTS} "${OUT}")
# A per-test time limit keeps a looping script from hanging the run; Node takes the option
# from 20.11 on (Debian 12's own Node is 18, which runs the tests without it).
execute_process(COMMAND "${NODE}" --version OUTPUT_VARIABLE node_version
                OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "^v" "" node_version "${node_version}")
set(time_limit "")
if(node_version VERSION_GREATER_EQUAL 20.11)
  set(time_limit --test-timeout=30000)
endif()
execute_process(COMMAND "${NODE}" --test ${time_limit} ${test_files}
                RESULT_VARIABLE node_result)
if(NOT node_result EQUAL 0)
  message(FATAL_ERROR "JavaScript tests failed")
endif()
