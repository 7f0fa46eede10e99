# Reserves the version section in an executable and writes the version block (file version
# from the project version, build time) into it each time the executable is linked.
function(morla_stamp_version target)
  target_sources(${target} PRIVATE
    ${PROJECT_SOURCE_DIR}/src/verLib/placeholder/VersionPlaceholder.cpp)
  add_dependencies(${target} morla_stamp)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND morla_stamp $<TARGET_FILE:${target}>
            ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} 0
    VERBATIM)
endfunction()
