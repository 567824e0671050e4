# Script mode: renders the page scripts of both profiles into OUT with RENDER, then runs
# Node's test runner over the tests in TESTS with VELMORA_RENDERED_SCRIPTS naming OUT.
execute_process(COMMAND "${RENDER}" "${OUT}" windows linux RESULT_VARIABLE render_result)
if(NOT render_result EQUAL 0)
  message(FATAL_ERROR "render_scripts failed: ${render_result}")
endif()
file(GLOB test_files "${TESTS}/*.test.js")
set(ENV{VELMORA_RENDERED_SCRIPTS} "${OUT}")
execute_process(COMMAND "${NODE}" --test --test-timeout=30000 ${test_files}
                RESULT_VARIABLE node_result)
if(NOT node_result EQUAL 0)
  message(FATAL_ERROR "JavaScript tests failed")
endif()
