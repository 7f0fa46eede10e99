# Faster builds from scratch (CI, the sanitizer and fuzzing builds): a unity build compiles a
# target's sources a batch at a time, so the toolkit's headers are parsed once a batch rather
# than once a file. Off by default: an incremental build would recompile a whole batch for one
# changed file. Included before the targets are defined; morla_unity_exceptions() after.
option(MORLA_UNITY_BUILD "Compile each target's sources in batches (faster builds from scratch)"
       OFF)
set(MORLA_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")
if(MORLA_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${MORLA_UNITY_BATCH_SIZE})
  # A test fixture in an anonymous namespace is fine in its own file; gcc warns once that file
  # is included into a batch, as it would for a header (the batch includes each file once).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# Sources compiled on their own even in a unity build, each for the reason beside it.
set(MORLA_UNITY_SKIP
    # Needs the application object of gui/app/main.cpp: programs that link the window library
    # without it (the GUI tests, the benchmarks) must not get it in a batch they need.
    src/gui/app/Morla.cpp
    # Defines file-local names that other sources of the core library define as well.
    src/core/contexts/EnvSavedReader.cpp
    src/core/findings/CommandSearchReport.cpp
    # Its grid fixture's helpers share names with the other GUI tests' fixtures.
    tests/gui/test_env_grid_view.cpp)

function(morla_unity_exceptions)
  if(NOT MORLA_UNITY_BUILD)
    return()
  endif()
  # Source properties belong to the folder that defines the target: set them in every folder.
  get_property(folders DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  list(TRANSFORM MORLA_UNITY_SKIP PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  set_source_files_properties(${sources} DIRECTORY ${PROJECT_SOURCE_DIR} ${folders}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

