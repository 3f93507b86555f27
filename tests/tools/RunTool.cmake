# Runs morva-check as a user would and compares its exit status, and its standard output when
# EXPECTED is given, with what is expected.
#   cmake -DTOOL=path -DARGS="--json file.csv" -DSTATUS=1 [-DEXPECTED=file] [-DOUTPUT=regex]
#         [-DERROR=regex] -P RunTool.cmake
# <ESC> in ARGS stands for the escape character, which a command line of CMake cannot carry.
string(ASCII 27 escape)
string(REPLACE "<ESC>" "${escape}" ARGS "${ARGS}")
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${TOOL} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
if(NOT status EQUAL STATUS)
    message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${errors}")
endif()
if(DEFINED EXPECTED)
    file(READ "${EXPECTED}" expected)
    if(NOT output STREQUAL expected)
        message(FATAL_ERROR "standard output differs from ${EXPECTED}:\n${output}")
    endif()
endif()
if(DEFINED OUTPUT AND NOT output MATCHES "${OUTPUT}")
    message(FATAL_ERROR "standard output does not match '${OUTPUT}':\n${output}")
endif()
if(DEFINED ERROR AND NOT errors MATCHES "${ERROR}")
    message(FATAL_ERROR "standard error does not match '${ERROR}':\n${errors}")
endif()
