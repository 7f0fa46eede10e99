# The help book (morlaHelp.htb, a zip of the pages in help/ with their project, contents and
# index files), the shipped tips file and the catalogue of well-known variables, all placed beside the morla executable at build time
# and installed into share/morla (cmake/MorlaInstall.cmake). The program looks for them in its
# own folder, then in share/morla beside its parent folder.

set(MORLA_HELP_DIR ${PROJECT_SOURCE_DIR}/help)
set(MORLA_HELP_BOOK ${CMAKE_BINARY_DIR}/morlaHelp.htb)
set(MORLA_TIPS_FILE ${CMAKE_BINARY_DIR}/morla-Tips.txt)
set(MORLA_CATALOGUE_FILE ${CMAKE_BINARY_DIR}/morla-variables.txt)

file(GLOB MORLA_HELP_PAGES CONFIGURE_DEPENDS RELATIVE ${MORLA_HELP_DIR}
     ${MORLA_HELP_DIR}/*.html ${MORLA_HELP_DIR}/*.css ${MORLA_HELP_DIR}/*.png
     ${MORLA_HELP_DIR}/*.hhp ${MORLA_HELP_DIR}/*.hhc ${MORLA_HELP_DIR}/*.hhk)
list(SORT MORLA_HELP_PAGES)
list(TRANSFORM MORLA_HELP_PAGES PREPEND ${MORLA_HELP_DIR}/ OUTPUT_VARIABLE MORLA_HELP_PAGE_PATHS)

# Packed afresh each time: an archive updated in place would keep pages that were removed.
add_custom_command(
  OUTPUT ${MORLA_HELP_BOOK}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${MORLA_HELP_BOOK}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${MORLA_HELP_BOOK} --format=zip -- ${MORLA_HELP_PAGES}
  WORKING_DIRECTORY ${MORLA_HELP_DIR}
  DEPENDS ${MORLA_HELP_PAGE_PATHS}
  COMMENT "Packing the help book morlaHelp.htb"
  VERBATIM)
add_custom_command(
  OUTPUT ${MORLA_TIPS_FILE}
  COMMAND ${CMAKE_COMMAND} -E copy ${MORLA_HELP_DIR}/morla-Tips.txt ${MORLA_TIPS_FILE}
  DEPENDS ${MORLA_HELP_DIR}/morla-Tips.txt
  VERBATIM)
add_custom_command(
  OUTPUT ${MORLA_CATALOGUE_FILE}
  COMMAND ${CMAKE_COMMAND} -E copy ${MORLA_HELP_DIR}/morla-variables.txt ${MORLA_CATALOGUE_FILE}
  DEPENDS ${MORLA_HELP_DIR}/morla-variables.txt
  VERBATIM)
add_custom_target(morla_help ALL DEPENDS ${MORLA_HELP_BOOK} ${MORLA_TIPS_FILE}
                  ${MORLA_CATALOGUE_FILE})
add_dependencies(morla morla_help)

# Copies the book, the tips file and the catalogue into folder (beside another executable that runs the
# program's code, such as the GUI test binary), as target_name.
function(morla_help_copy target_name folder)
  add_custom_command(
    OUTPUT ${folder}/morlaHelp.htb ${folder}/morla-Tips.txt ${folder}/morla-variables.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${MORLA_HELP_BOOK} ${MORLA_TIPS_FILE} ${MORLA_CATALOGUE_FILE}
            ${folder}
    DEPENDS ${MORLA_HELP_BOOK} ${MORLA_TIPS_FILE} ${MORLA_CATALOGUE_FILE} morla_help
    VERBATIM)
  add_custom_target(${target_name} DEPENDS ${folder}/morlaHelp.htb ${folder}/morla-Tips.txt
                    ${folder}/morla-variables.txt)
endfunction()
