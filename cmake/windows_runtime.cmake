# What a Qt program built with mingw-w64 needs beside it on Windows: the Qt libraries it
# links, the plugins Qt loads from the program's folder (platforms, style, image formats,
# icon engines) and the compiler's runtime libraries, which Qt's libraries link. Without
# them nothing starts, not even a test program's listing of its tests.

set(AURALIS_QT_RUNTIME_LIBS Qt6::Core Qt6::Gui)
foreach(lib Qt6::Widgets Qt6::Svg Qt6::SvgWidgets)
    if(TARGET ${lib})
        list(APPEND AURALIS_QT_RUNTIME_LIBS ${lib})
    endif()
endforeach()

# Plugin targets and the folder each goes into. The offscreen platform is for --render
# and the tests, which draw without a display.
set(AURALIS_QT_RUNTIME_PLUGINS
    platforms Qt6::QWindowsIntegrationPlugin
    platforms Qt6::QOffscreenIntegrationPlugin
    styles Qt6::QWindowsVistaStylePlugin
    imageformats Qt6::QICOPlugin
    imageformats Qt6::QGifPlugin
    imageformats Qt6::QJpegPlugin
    imageformats Qt6::QSvgPlugin
    iconengines Qt6::QSvgIconPlugin)

set(AURALIS_MINGW_RUNTIME_DLLS)
if(MINGW)
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "The compiler does not know where ${dll} is")
        endif()
        get_filename_component(path "${path}" REALPATH)
        list(APPEND AURALIS_MINGW_RUNTIME_DLLS "${path}")
    endforeach()
endif()

# Copies the runtime beside `target` after each link; extra Qt library targets (Qt6::Test)
# follow the target name.
function(auralis_copy_windows_runtime target)
    set(libs ${AURALIS_QT_RUNTIME_LIBS} ${ARGN})
    set(commands)
    foreach(lib ${libs})
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${lib}> $<TARGET_FILE_DIR:${target}>)
    endforeach()
    foreach(dll ${AURALIS_MINGW_RUNTIME_DLLS})
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dll} $<TARGET_FILE_DIR:${target}>)
    endforeach()
    set(plugins ${AURALIS_QT_RUNTIME_PLUGINS})
    while(plugins)
        list(POP_FRONT plugins folder plugin)
        if(TARGET ${plugin})
            list(APPEND commands
                COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/${folder}
                COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}> $<TARGET_FILE_DIR:${target}>/${folder})
        endif()
    endwhile()
    add_custom_command(TARGET ${target} POST_BUILD ${commands} VERBATIM)
endfunction()

# Installs the same files beside the installed program.
function(auralis_install_windows_runtime destination)
    foreach(lib ${AURALIS_QT_RUNTIME_LIBS})
        install(FILES $<TARGET_FILE:${lib}> DESTINATION ${destination})
    endforeach()
    install(FILES ${AURALIS_MINGW_RUNTIME_DLLS} DESTINATION ${destination})
    set(plugins ${AURALIS_QT_RUNTIME_PLUGINS})
    while(plugins)
        list(POP_FRONT plugins folder plugin)
        if(TARGET ${plugin})
            install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${destination}/${folder})
        endif()
    endwhile()
endfunction()
