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

# tarvel_add_test_suite(<folder> SOURCES ... LIBS ... CLASSES ... [LABELS ...] [ENVIRONMENT ...])
# One Qt Test executable per library folder; ctest runs it once per test class, so failures
# are reported and run in parallel by class.
function(tarvel_add_test_suite folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;CLASSES;LABELS;ENVIRONMENT" ${ARGN})
  set(target tst_${folder})
  qt_add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
  target_compile_definitions(${target} PRIVATE
    TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QT_NO_KEYWORDS)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  foreach(class IN LISTS ARG_CLASSES)
    add_test(NAME ${folder}.${class} COMMAND ${target} ${class})
    set_tests_properties(${folder}.${class} PROPERTIES
      LABELS "${folder};${ARG_LABELS}"
      TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENVIRONMENT}")
  endforeach()
endfunction()
