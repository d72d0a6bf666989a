# Installs the build into PREFIX the way the README says (stripped) and checks
# that everything is in place: the programs and their manual pages, the
# engine's headers, library, CMake package and pkg-config file, the desktop entry, metainfo,
# icons, licence and documentation.
# Usage: cmake -DBUILD_DIR=... -DPREFIX=... -DREADELF=... -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --strip
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(id org.floatformats.viewer)
foreach(path
    bin/Project1
    bin/floatformats
    share/applications/${id}.desktop
    share/metainfo/${id}.metainfo.xml
    share/icons/hicolor/scalable/apps/${id}.svg
    share/doc/floatformats/README.md
    share/doc/floatformats/docs/screenshot.png
    share/doc/floatformats/docs/web-screenshot.png
    share/doc/floatformats/copyright
    share/doc/floatformats/changelog.Debian.gz
    share/man/man1/Project1.1.gz
    share/man/man1/floatformats.1.gz
    share/floatformats/record.schema.json
    include/floatformats/BitFields.h
    include/floatformats/DesignCalls.h
    include/floatformats/Explain.h
    include/floatformats/FloatFormat.h
    include/floatformats/NumberText.h
    lib/libfloatformats.a
    lib/cmake/FloatFormats/FloatFormatsConfig.cmake
    lib/cmake/FloatFormats/FloatFormatsConfigVersion.cmake
    lib/pkgconfig/floatformats.pc)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# Each theme PNG has the pixel size its folder names (the IHDR width and
# height, bytes 16 to 23 of the file).
foreach(size 16 22 24 32 48 64 128 256)
  set(png "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${id}.png")
  if(NOT EXISTS "${png}")
    message(FATAL_ERROR "not installed: ${png}")
  endif()
  file(READ "${png}" header OFFSET 16 LIMIT 8 HEX)
  math(EXPR want "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${want}" 2 -1 want)
  string(LENGTH "${want}" length)
  math(EXPR pad "8 - ${length}")
  string(REPEAT "0" ${pad} zeros)
  if(NOT header STREQUAL "${zeros}${want}${zeros}${want}")
    message(FATAL_ERROR "${png} is not ${size} x ${size}: ${header}")
  endif()
endforeach()

# The desktop entry starts the installed program and shows the installed icon.
file(STRINGS "${PREFIX}/share/applications/${id}.desktop" exec REGEX "^Exec=")
file(STRINGS "${PREFIX}/share/applications/${id}.desktop" icon REGEX "^Icon=")
if(NOT exec STREQUAL "Exec=Project1" OR NOT icon STREQUAL "Icon=${id}")
  message(FATAL_ERROR "desktop entry points elsewhere: ${exec} ${icon}")
endif()
# The licence: the Debian copyright file names MIT and carries its text.
file(READ "${PREFIX}/share/doc/floatformats/copyright" copyright)
if(NOT copyright MATCHES "License: MIT" OR NOT copyright MATCHES "Permission is hereby granted")
  message(FATAL_ERROR "the copyright file does not give the MIT licence")
endif()

# Every image the installed README shows is installed next to it.
set(doc "${PREFIX}/share/doc/floatformats")
file(READ "${doc}/README.md" readme)
string(REGEX MATCHALL "!\\[[^]]*\\]\\([^)]+\\)" images "${readme}")
if(NOT images)
  message(FATAL_ERROR "the README shows no image")
endif()
foreach(image IN LISTS images)
  string(REGEX REPLACE ".*\\(([^)]+)\\)" "\\1" target "${image}")
  if(NOT EXISTS "${doc}/${target}")
    message(FATAL_ERROR "the installed README links ${target}, which is not installed")
  endif()
endforeach()

# The installed programs carry no symbol table and no debug information.
foreach(program Project1 floatformats)
  execute_process(COMMAND "${READELF}" --section-headers --wide "${PREFIX}/bin/${program}"
                  OUTPUT_VARIABLE sections RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf failed on bin/${program}")
  endif()
  if(sections MATCHES "\\.symtab|\\.debug_")
    message(FATAL_ERROR "bin/${program} is not stripped")
  endif()
endforeach()
message(STATUS "install layout is complete")
