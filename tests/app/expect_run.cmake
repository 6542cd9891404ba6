# Runs a command and checks its exit code and output; a run that outlives TIMEOUT seconds
# (60 by default) fails, naming the command.
#   cmake -DCMD="a;b;c" -DEXIT=2 -DMATCH=regex [-DNOMATCH=regex] [-DTIMEOUT=s] -P expect_run.cmake
if(NOT DEFINED TIMEOUT)
  set(TIMEOUT 60)
endif()
execute_process(COMMAND ${CMD} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${TIMEOUT})
if(NOT code EQUAL EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT}\ncommand: ${CMD}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED MATCH AND NOT "${out}${err}" MATCHES "${MATCH}")
  message(FATAL_ERROR "output does not match '${MATCH}'\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED NOMATCH AND "${out}${err}" MATCHES "${NOMATCH}")
  message(FATAL_ERROR "output matches '${NOMATCH}', which it must not\nstdout:\n${out}\nstderr:\n${err}")
endif()
