# add_gauge(<target> NAME <gauge name> SOURCES <files...> BITMAPS <ids...>
#           DEF <file.def> RC <file.rc.in> [ONE_MODULE_ROUTINE])
#
# One gauge from the frame and its own sources: on win32 the shipped
# <gauge name>.gau with its .def exports and .rc resources; natively a loadable
# module <gauge name>.so for the host, with the painted bitmaps embedded as a
# table and the Windows functions from winshim.

set(GAUGE_FRAME_SOURCES
    ${PROJECT_SOURCE_DIR}/frame/GaugeFrame.cpp
    ${PROJECT_SOURCE_DIR}/frame/ModuleRecords.cpp
    ${PROJECT_SOURCE_DIR}/frame/DllMain.cpp
    ${PROJECT_SOURCE_DIR}/frame/Trigonometry.cpp)

# What the gauges are compiled with on both targets: no exceptions, no RTTI,
# no contraction of multiply-adds, so that every float and double step rounds
# the same in the .gau as in the native build the tests run. Records list only
# their non-zero fields in designated initializers, so g++ 12's warning about
# the omitted (zero) ones is off.
set(GAUGE_COMPILE_OPTIONS -fno-exceptions -fno-rtti -ffp-contract=off -fno-fast-math -fno-math-errno
    -Wno-missing-field-initializers)

# On 32-bit x86 (the shipped .gau and the 32-bit native modules) the gauges
# are Pentium code computing on the x87 unit: the CPUs of the simulators' time
# have no SSE2, and most not even cmov. frame/IeeeDouble.h and
# frame/GaugeArithmetic.h keep the results those of double precision.
set(GAUGE_I386_COMPILE_OPTIONS -march=pentium -mtune=pentium2 -mfpmath=387 -mno-sse)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    list(APPEND GAUGE_COMPILE_OPTIONS ${GAUGE_I386_COMPILE_OPTIONS})
endif()

function(add_gauge target)
    cmake_parse_arguments(GAUGE "ONE_MODULE_ROUTINE" "NAME;DEF;RC" "SOURCES;BITMAPS" ${ARGN})
    if(WIN32)
        set(art_dir ${GAUGE_ART_DIR}/${GAUGE_NAME})
        set(bitmap_files "")
        set(BITMAP_LINES "")
        foreach(id IN LISTS GAUGE_BITMAPS)
            math(EXPR number "${id}" OUTPUT_FORMAT DECIMAL)
            list(APPEND bitmap_files ${art_dir}/${id}.bmp)
            string(APPEND BITMAP_LINES "${number} BITMAP \"${art_dir}/${id}.bmp\"\n")
        endforeach()
        set(rc_file ${CMAKE_CURRENT_BINARY_DIR}/${GAUGE_NAME}.rc)
        configure_file(${GAUGE_RC} ${rc_file} @ONLY)
        set_source_files_properties(${rc_file} PROPERTIES OBJECT_DEPENDS "${bitmap_files}")
        add_library(${target} SHARED ${GAUGE_FRAME_SOURCES} ${GAUGE_SOURCES}
                    ${CMAKE_CURRENT_SOURCE_DIR}/${GAUGE_DEF} ${rc_file})
        set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".gau" OUTPUT_NAME ${GAUGE_NAME})
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${GAUGE_COMPILE_OPTIONS} -O2>)
        target_link_options(${target} PRIVATE -static-libgcc -static-libstdc++ -static -s
                            -nostartfiles -Wl,--entry,_DllMain@12
                            -Wl,--enable-stdcall-fixup)
    else()
        set(table ${CMAKE_CURRENT_BINARY_DIR}/${GAUGE_NAME}Bitmaps.cpp)
        set(embed_args "")
        if(GAUGE_HOST32)
            # The 32-bit host takes the bitmaps and the embedding tool from the native build.
            set(art_dir ${GAUGE_ART_DIR}/${GAUGE_NAME})
            foreach(id IN LISTS GAUGE_BITMAPS)
                list(APPEND embed_args ${id} ${art_dir}/${id}.bmp)
            endforeach()
            add_custom_command(OUTPUT ${table}
                COMMAND ${GAUGE_NATIVE_BIN}/embed-bitmaps ${table} ${embed_args}
                DEPENDS ${GAUGE_NATIVE_BIN}/embed-bitmaps
                COMMENT "Embedding the bitmaps of ${GAUGE_NAME}")
        else()
            set(art_dir ${CMAKE_BINARY_DIR}/bitmaps/${GAUGE_NAME})
            foreach(id IN LISTS GAUGE_BITMAPS)
                list(APPEND embed_args ${id} ${art_dir}/${id}.bmp)
            endforeach()
            add_custom_command(OUTPUT ${table}
                COMMAND gauge-art ${CMAKE_BINARY_DIR}/bitmaps ${GAUGE_NAME}
                COMMAND embed-bitmaps ${table} ${embed_args}
                DEPENDS gauge-art embed-bitmaps
                COMMENT "Painting and embedding the bitmaps of ${GAUGE_NAME}")
        endif()
        add_library(${target} MODULE ${GAUGE_FRAME_SOURCES} ${GAUGE_SOURCES} ${table})
        set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so" OUTPUT_NAME ${GAUGE_NAME}
                              CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${GAUGE_COMPILE_OPTIONS}>)
        target_link_libraries(${target} PRIVATE winshim)
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    if(GAUGE_ONE_MODULE_ROUTINE)
        target_compile_definitions(${target} PRIVATE FRAME_ONE_MODULE_ROUTINE)
    endif()
endfunction()
