# velmo_library(<target> DEPS <libs...>)
# Builds every source of the calling folder (recursively) into one static library named <target>.
function(velmo_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources INCLUDE REGEX ".*\\.cpp$")
  if(NOT sources)
    # A subsystem with no sources yet still links, so its dependants can name it.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# velmo_test(<name> SOURCES <files...> LIBS <libs...> [GUI])
# One GoogleTest executable, discovered by CTest. GUI tests get a QApplication (offscreen), others a QCoreApplication.
function(velmo_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE velmo_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE velmo_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# velmo_tests_in_folder(LIBS <libs...> [GUI])
# Every test*.cpp of the calling folder becomes its own test executable.
function(velmo_tests_in_folder)
  cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test*.cpp)
  foreach(file IN LISTS tests)
    get_filename_component(name ${file} NAME_WE)
    if(ARG_GUI)
      velmo_test(${name} SOURCES ${file} LIBS ${ARG_LIBS} GUI)
    else()
      velmo_test(${name} SOURCES ${file} LIBS ${ARG_LIBS})
    endif()
  endforeach()
endfunction()
