# Runs the Win32 window's test under wine at a screen resolution:
#   cmake -DWINE=wine -DDPI=192 -DTEST=window_win32_test.exe -P RunAtDpi.cmake
# Wine reads its resolution from the registry when a program starts. With no
# X display, wine-session.sh has set the null display driver; Arial
# and Courier New are the metric-compatible Liberation fonts, as on Linux.
foreach(var WINE DPI TEST)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunAtDpi.cmake: set ${var}")
  endif()
endforeach()

math(EXPR dpi_hex "${DPI}" OUTPUT_FORMAT HEXADECIMAL)
string(REGEX REPLACE "^0x" "" dpi_hex "${dpi_hex}")
string(LENGTH "${dpi_hex}" length)
math(EXPR padding "8 - ${length}")
string(REPEAT "0" ${padding} zeros)
get_filename_component(dir "${TEST}" DIRECTORY)
set(reg "${dir}/window_test_${DPI}dpi.reg")
file(WRITE "${reg}" "Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Control Panel\\Desktop]
\"LogPixels\"=dword:${zeros}${dpi_hex}

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
\"Arial\"=\"Liberation Sans\"
\"Courier New\"=\"Liberation Mono\"
")
execute_process(COMMAND ${WINE} reg import "Z:${reg}" RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not set wine's registry from ${reg}")
endif()
execute_process(COMMAND ${WINE} "${TEST}" --dpi=${DPI} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST} at ${DPI} dpi failed: ${status}")
endif()
