include(GenerateExportHeader)

# tarvel_add_library(<folder> <Alias> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One shared library per folder, named tarvel_<folder> with the alias Tarvel::<Alias>.
# Headers are included as <folder/Class.h>; the export macro is TARVEL_<FOLDER>_EXPORT.
function(tarvel_add_library folder alias)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(target tarvel_${folder})
  qt_add_library(${target} SHARED ${ARG_SOURCES})
  add_library(Tarvel::${alias} ALIAS ${target})
  string(TOUPPER ${folder} upper)
  generate_export_header(${target}
    BASE_NAME tarvel_${folder}
    EXPORT_MACRO_NAME TARVEL_${upper}_EXPORT
    EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/include/${folder}/${folder}_export.h)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_KEYWORDS)
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# tarvel_add_test_suite(<folder> [DESKTOP] SOURCES ... [LIBS ...] [LABELS ...] [ENVIRONMENT ...])
# One Qt Test executable per library folder, linked with the test runner. Each tst_<Class>.cpp
# in SOURCES holds one test class, registered by TARVEL_TEST_CLASS(tst_<Class>), and ctest runs
# the executable once per class as <folder>.<Class>, so failures are reported and run in parallel
# by class. DESKTOP suites (tst_<folder>_desktop) need a real X server: each class runs as
# desktop.<folder>.<Class> in an Xvfb session of its own, one at a time.
function(tarvel_add_test_suite folder)
  # WRAPPED classes run through the WRAPPER script (given the program and the class), which
  # exits 77 to skip.
  cmake_parse_arguments(ARG "DESKTOP" "WRAPPER" "SOURCES;LIBS;LABELS;ENVIRONMENT;WRAPPED" ${ARGN})
  if(ARG_DESKTOP)
    set(target tst_${folder}_desktop)
  else()
    set(target tst_${folder})
  endif()
  qt_add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE tarvel_testrunner Qt6::Test ${ARG_LIBS})
  target_compile_definitions(${target} PRIVATE
    TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    TARVEL_CORPUS_DIR="${TARVEL_CORPUS_DIR}"
    QT_NO_KEYWORDS)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(file ${source} NAME)
    if(NOT file MATCHES "^tst_(.+)\\.cpp$")
      continue()
    endif()
    set(class ${CMAKE_MATCH_1})
    if(ARG_DESKTOP)
      set(test desktop.${folder}.${class})
      add_test(NAME ${test}
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/desktop/xvfb-session.sh $<TARGET_FILE:${target}> ${class})
      set_tests_properties(${test} PROPERTIES
        LABELS "desktop;${folder};${ARG_LABELS}" TIMEOUT 120 RESOURCE_LOCK desktop)
    else()
      set(test ${folder}.${class})
      if(class IN_LIST ARG_WRAPPED)
        add_test(NAME ${test} COMMAND sh ${ARG_WRAPPER} $<TARGET_FILE:${target}> ${class})
        set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE 77)
      else()
        add_test(NAME ${test} COMMAND ${target} ${class})
      endif()
      set_tests_properties(${test} PROPERTIES
        LABELS "${folder};${ARG_LABELS}"
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENVIRONMENT}")
    endif()
  endforeach()
endfunction()
