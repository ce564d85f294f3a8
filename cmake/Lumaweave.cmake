# Every source folder is one static library, built from the sources it holds.
# Globbing keeps folder CMakeLists short; CONFIGURE_DEPENDS picks up new files.
function(lw_add_library target)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB _sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    file(GLOB _compiled CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(_compiled)
        add_library(${target} STATIC ${_sources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    else()
        # A folder of headers only still gives its dependents a target.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# Resources are compiled once into an object library and linked straight
# into every executable, so the static initialisers are never dropped.
function(lw_link_resources target)
    target_link_libraries(${target} PRIVATE lw_resources)
endfunction()

# The thread-checked build starts a test's child processes as forks
# (tests/common/threadcheck/ChildProcessesAsForks.cpp says why). Straight into
# the executable: nothing in it calls clone, so a static library's copy
# would never be linked.
function(lw_link_child_processes_as_forks target)
    if(LW_SANITIZE_THREADS)
        target_sources(${target} PRIVATE
            ${PROJECT_SOURCE_DIR}/tests/common/threadcheck/ChildProcessesAsForks.cpp)
        target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
    endif()
endfunction()

# One Qt Test executable per tst_*.cpp, registered with CTest.
function(lw_add_tests folder)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(_src ${_tests})
        get_filename_component(_name ${_src} NAME_WE)
        set(_target ${folder}_${_name})
        add_executable(${_target} ${_src})
        target_link_libraries(${_target} PRIVATE ${ARG_LIBS} lw_testsupport Qt6::Test)
        lw_link_resources(${_target})
        lw_link_child_processes_as_forks(${_target})
        target_compile_definitions(${_target} PRIVATE
            LW_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
        # Waits that name no limit wait generously (PatientWaits.h).
        target_compile_options(${_target} PRIVATE
            -include ${PROJECT_SOURCE_DIR}/tests/common/PatientWaits.h)
        add_test(NAME ${_target} COMMAND ${_target})
        set_tests_properties(${_target} PROPERTIES
            # Loopback only, even where the suite cannot run in its own namespace.
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LW_NETWORK_ADAPTERS=127.0.0.0/8"
            TIMEOUT 600)
        # Tests that open the fixed lighting ports on loopback must not run
        # at the same time as each other.
        file(READ ${_src} _text)
        if(_text MATCHES "LoopbackNetwork|NetworkManager|QUdpSocket")
            set_tests_properties(${_target} PROPERTIES RESOURCE_LOCK udp_ports)
        endif()
    endforeach()
endfunction()
