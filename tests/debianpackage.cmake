# Builds the .deb of BUILD_DIR with CPack, checks it with lintian (an error fails) and unpacks it into a
# temporary root: the files a desktop looks for are there, the AppStream tree validates, and the
# program starts from there (it links the system's Qt, so the library paths stay as they are).
# SOURCE_DIR is the project's; LINTIAN, APPSTREAMCLI, XVFB and XPROP are the tools' paths (xprop stands
# for x11-utils, whose xwininfo tests/windowclass.sh uses too).
foreach(tool LINTIAN APPSTREAMCLI XVFB XPROP)
    if(NOT EXISTS "${${tool}}")
        string(TOLOWER ${tool} name)
        message(FATAL_ERROR "${name} is not installed (scripts/test installs it)")
    endif()
endforeach()
set(work ${BUILD_DIR}/debian-package-test)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/root)
execute_process(COMMAND ${CPACK} -G DEB -B ${work}/out --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs ${work}/out/*.deb)
if(NOT code EQUAL 0 OR NOT debs)
    message(FATAL_ERROR "cpack failed (${code}): ${out}${err}")
endif()
list(GET debs 0 deb)
execute_process(COMMAND ${DPKG} --field ${deb} Depends OUTPUT_VARIABLE depends)
if(NOT depends MATCHES "libqt6widgets6")
    message(FATAL_ERROR "the package's dependencies do not come from its libraries: ${depends}")
endif()
execute_process(COMMAND ${DPKG} --field ${deb} Recommends OUTPUT_VARIABLE recommends)
if(NOT recommends MATCHES "fonts-liberation2")
    message(FATAL_ERROR "the package does not recommend the window's font: ${recommends}")
endif()
execute_process(COMMAND ${DPKG} --field ${deb} Description OUTPUT_VARIABLE description)
if(NOT description MATCHES "\n .*\n .*\n")
    message(FATAL_ERROR "the package has no extended description: ${description}")
endif()

# Errors fail the test; warnings are shown, so that they are seen.
execute_process(COMMAND ${LINTIAN} --fail-on error --tag-display-limit 0 ${deb}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "lintian found errors in the package (${code}):\n${out}${err}")
endif()
if(out)
    message(STATUS "lintian:\n${out}")
endif()

execute_process(COMMAND ${DPKG} -x ${deb} ${work}/root RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "dpkg -x failed: ${err}")
endif()
set(share ${work}/root/usr/share)
foreach(file usr/bin/storevane usr/share/applications/kiv-storevane.desktop
             usr/share/metainfo/example.kiv_storevane.Storevane.metainfo.xml
             usr/share/icons/hicolor/scalable/apps/kiv-storevane.svg usr/share/kiv-storevane/help.rtf
             usr/share/kiv-storevane/translations/storevane_de.qm
             usr/share/doc/kiv-storevane/copyright usr/share/doc/kiv-storevane/changelog.Debian.gz
             usr/share/man/man1/storevane.1.gz usr/share/bash-completion/completions/storevane)
    if(NOT EXISTS ${work}/root/${file})
        message(FATAL_ERROR "the package lacks ${file}")
    endif()
endforeach()

# Each PNG is as wide and as high as the folder it lies in says (the IHDR chunk after the signature).
foreach(size 16 32 48 64 128 256)
    set(png ${share}/icons/hicolor/${size}x${size}/apps/kiv-storevane.png)
    if(NOT EXISTS ${png})
        message(FATAL_ERROR "the package lacks the ${size} px icon")
    endif()
    file(READ ${png} header OFFSET 16 LIMIT 8 HEX)
    math(EXPR expected "(${size} << 32) | ${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${expected}" 2 -1 expected)
    string(LENGTH "${expected}" length)
    math(EXPR padding "16 - ${length}")
    string(REPEAT 0 ${padding} zeros)
    if(NOT header STREQUAL "${zeros}${expected}")
        message(FATAL_ERROR "the ${size} px icon is not ${size} by ${size} pixels (IHDR ${header})")
    endif()
endforeach()

# The manual page is the one the program writes, compressed.
execute_process(COMMAND ${GZIP} -dc ${share}/man/man1/storevane.1.gz OUTPUT_VARIABLE installed_man)
execute_process(COMMAND ${work}/root/usr/bin/storevane --man OUTPUT_VARIABLE written_man)
if(NOT installed_man STREQUAL written_man OR NOT installed_man MATCHES "^[.']")
    message(FATAL_ERROR "the installed manual page is not the program's own:\n${installed_man}")
endif()

# The newest changelog entry is this package's version.
execute_process(COMMAND ${DPKG} --field ${deb} Version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${GZIP} -dc ${share}/doc/kiv-storevane/changelog.Debian.gz OUTPUT_VARIABLE changelog)
if(NOT changelog MATCHES "^kiv-storevane \\(([^)]*)\\)" OR NOT CMAKE_MATCH_1 STREQUAL version)
    message(FATAL_ERROR "the changelog's newest entry is not version ${version}:\n${changelog}")
endif()

# The desktop file, its icon and the metainfo agree as AppStream reads them from the installed tree.
execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net --pedantic ${work}/root
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "Validation was successful" OR out MATCHES "[WE]: ")
    message(FATAL_ERROR "appstreamcli validate-tree (${code}):\n${out}${err}")
endif()

# The launcher names the class of the window that the installed program shows (under Xvfb).
file(STRINGS ${share}/applications/kiv-storevane.desktop wm_class REGEX "^StartupWMClass=")
execute_process(COMMAND bash ${SOURCE_DIR}/tests/windowclass.sh ${work}/root/usr/bin/storevane
                RESULT_VARIABLE code OUTPUT_VARIABLE window_class ERROR_VARIABLE err
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT code EQUAL 0 OR NOT wm_class STREQUAL "StartupWMClass=${window_class}")
    message(FATAL_ERROR "the desktop file's ${wm_class} is not the window's class \"${window_class}\" (${code}): ${err}")
endif()

execute_process(COMMAND ${work}/root/usr/bin/storevane --version RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "^storevane [0-9]")
    message(FATAL_ERROR "the installed program did not start (${code}): ${out}${err}")
endif()
file(REMOVE_RECURSE ${work})
