# orrin_module(NAME DIR DEPS...) builds every .cpp under engine/DIR into the
# static library orrin_NAME, on top of orrin_core.
function(orrin_module name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/${dir}/*.cpp)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(orrin_${name} STATIC ${srcs})
  target_include_directories(orrin_${name} PUBLIC ${CMAKE_SOURCE_DIR}/engine)
  target_link_libraries(orrin_${name} PUBLIC orrin_core ${ARGN})
endfunction()

# ff_test(NAME [SERIAL] SOURCES... LIBS ...) registers a GoogleTest program
# with CTest; SERIAL runs each of its cases with no other test beside it.
function(ff_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS;LABELS" ${ARGN})
  # A test file that is listed but not written yet must not break everyone
  # else's configure; it is reported instead.
  set(present "")
  foreach(src ${T_SOURCES})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src} OR EXISTS ${src})
      list(APPEND present ${src})
    else()
      message(WARNING "${name}: ${src} does not exist yet; left out")
    endif()
  endforeach()
  if(NOT present)
    return()
  endif()
  add_executable(${name} ${present})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ff_test_support GTest::gtest GTest::gmock)
  set(serial "")
  if(T_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  set(labels "")
  if(T_LABELS)
    set(labels LABELS "${T_LABELS}")
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ${serial} ${labels} ENVIRONMENT "FF_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endfunction()

# ff_test_on_jvm(NAME) runs the test program NAME a second time with the Java
# bridge on the JVM (ORRIN_JAVA=jvm), as "<test>.jvm": the same cases, the
# same expectations, through real JNI.
function(ff_test_on_jvm name)
  if(NOT TARGET ${name} OR NOT ORRIN_JVM_BACKEND OR ORRIN_SKIP_JVM_TESTS)
    return()
  endif()
  ff_test_with_jvm(${name}.jvm ${name} "ORRIN_JAVA=jvm")
  set_property(TEST ${name}.jvm APPEND PROPERTY LABELS jvm)
endfunction()

# What a program with a JVM inside needs under the sanitizers: the JVM's own
# locking is invisible to TSan (suppressed inside libjvm only), and LSan
# cannot stop the JVM's threads to scan them.
set(FF_JVM_SANITIZER_ENV
  "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/jvm-tsan.supp;ASAN_OPTIONS=detect_leaks=0")

# ff_test_with_jvm(TEST PROGRAM [VAR=VALUE...]) runs a whole test program, every
# case in one process (JNI allows one JVM a process), with the JVM's
# environment. One CTest entry a program, not one a case: gtest_discover_tests
# keeps only the first entry of a multi-variable ENVIRONMENT, which silently
# ran these programs on the simulator.
function(ff_test_with_jvm test program)
  add_test(NAME ${test} COMMAND ${program})
  set_tests_properties(${test} PROPERTIES TIMEOUT 300
    ENVIRONMENT "FF_ASSETS=${CMAKE_SOURCE_DIR}/assets;${ARGN};${FF_JVM_SANITIZER_ENV}")
endfunction()
