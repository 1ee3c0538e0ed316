# One options target for every target of the build: warnings as errors and Qt's strict defines.
# velmo_apply_options() (called once at the end of the top-level CMakeLists.txt) links it into every target the
# build defines, so a new folder, test or benchmark gets it without asking.
add_library(velmo_options INTERFACE)
target_compile_options(velmo_options INTERFACE -Wall -Wextra -Werror)
target_compile_definitions(velmo_options INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT  # a signal's argument may not narrow into a slot's parameter
  QT_NO_CAST_TO_ASCII                     # no silent QString -> const char*
  QT_NO_CAST_FROM_BYTEARRAY               # no silent QByteArray -> const char*
  QT_NO_URL_CAST_FROM_STRING              # a QUrl is made on purpose, never from any QString
  QT_NO_FOREACH                           # range-for over const containers instead of Q_FOREACH
  QT_NO_JAVA_STYLE_ITERATORS)

# velmo_library(<target> [PUBLIC <libs...>] [PRIVATE <libs...>])
# Builds every source of the calling folder (recursively) into one static library named <target>.
#   PUBLIC:  libraries whose headers this library's own headers include (its users need them too).
#   PRIVATE: libraries only its sources use.
#   (DEPS is an older spelling of PUBLIC.)
# Include folder: the library's users include its headers as "<folder>/<Header>.h" (the folder as it sits under
# src/, e.g. "camera/wifi/CamUtils.h"). The include path holds only this folder and the folders of the libraries it
# links, so a header of a higher layer cannot be reached from a lower one (tests/layers checks the pairs as well).
function(velmo_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC;PRIVATE" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  # main.cpp and an executable/ folder belong to the folder's executable, not to its library.
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$|.*/executable/.*")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX ".*\\.cpp$")
  velmo_include_folder(${folder} include_dir)
  if(NOT cpp)
    # A subsystem with no sources yet still links, so its dependants can name it.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${include_dir})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC} ${ARG_PRIVATE})
  else()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${include_dir})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  endif()
  string(JOIN "," links ${ARG_DEPS} ${ARG_PUBLIC} ${ARG_PRIVATE})
  set_property(GLOBAL APPEND PROPERTY VELMO_LAYER_LINES "${folder}=${target}:${links}")
endfunction()

# velmo_include_folder(<folder under src> <out-var>)
# A folder of the build tree that holds one link, <folder> -> src/<folder>; includes through it resolve only there.
function(velmo_include_folder folder out)
  string(REPLACE "/" "_" flat ${folder})
  set(dir ${CMAKE_BINARY_DIR}/include/${flat})
  get_filename_component(parent ${dir}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${dir}/${folder} SYMBOLIC)
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# velmo_write_layers(<file>)
# Writes each library folder with the folders of the libraries it links, for the include-pair check.
function(velmo_write_layers file)
  get_property(lines GLOBAL PROPERTY VELMO_LAYER_LINES)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^([^=]+)=([^:]+):" _ "${line}")
    set(folder_${CMAKE_MATCH_2} ${CMAKE_MATCH_1})
  endforeach()
  set(text "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^([^=]+)=([^:]+):(.*)$" _ "${line}")
    set(folder ${CMAKE_MATCH_1})
    string(REPLACE "," ";" links "${CMAKE_MATCH_3}")
    set(deps "")
    foreach(dep IN LISTS links)
      if(DEFINED folder_${dep})
        list(APPEND deps ${folder_${dep}})
      endif()
    endforeach()
    list(JOIN deps " " deps)
    string(APPEND text "${folder}: ${deps}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

# velmo_apply_options(): links velmo_options into every target built below the calling folder.
function(velmo_apply_options)
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        target_link_libraries(${t} PRIVATE velmo_options)
      endif()
    endforeach()
  endwhile()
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
  if(VELMO_TSAN)
    add_dependencies(velmo_tsan_tests ${name})
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
  endif()
  # Parameterised cases are named by their suites' name generators (tests/support/CaseName.h), not by a dump of
  # their value.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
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
