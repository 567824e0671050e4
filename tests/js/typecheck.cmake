# Script mode: type-checks front-end files against the built page API package, as a front end
# that depends on the package locally does. SAMPLE must compile; WRONG must not.
# NODE, TSC (typescript's bin/tsc), PACKAGE (the built page API folder), SAMPLE, WRONG, OUT.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/node_modules/@velmora")
file(CREATE_LINK "${PACKAGE}" "${OUT}/node_modules/@velmora/page-api" SYMBOLIC)
file(WRITE "${OUT}/tsconfig.json" [=[{
  "compilerOptions": {
    "target": "ES2022", "module": "ESNext", "moduleResolution": "Bundler",
    "lib": ["ES2022", "DOM"], "strict": true, "noEmit": true,
    "types": ["@velmora/page-api"]
  },
  "files": ["front_end.ts"]
}]=])

function(check source expect_success)
  configure_file("${source}" "${OUT}/front_end.ts" COPYONLY)
  execute_process(COMMAND "${NODE}" "${TSC}" -p "${OUT}/tsconfig.json"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expect_success AND NOT result EQUAL 0)
    message(FATAL_ERROR "${source} does not compile against the page API:\n${output}")
  endif()
  if(NOT expect_success)
    if(result EQUAL 0)
      message(FATAL_ERROR "${source} compiles, but its wrong call should be refused")
    endif()
    if(NOT output MATCHES "error TS2345: Argument of type 'number' is not assignable to parameter of type 'string'")
      message(FATAL_ERROR "${source} fails for another reason than its wrong call:\n${output}")
    endif()
  endif()
endfunction()

check("${SAMPLE}" TRUE)
check("${WRONG}" FALSE)
