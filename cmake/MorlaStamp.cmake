# Appends the version block (file version from the project version, build time) to an
# executable each time it is linked.
function(morla_stamp_version target)
  add_dependencies(${target} morla_stamp)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND morla_stamp $<TARGET_FILE:${target}>
            ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} 0
    VERBATIM)
endfunction()
