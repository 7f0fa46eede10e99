# Where `cmake --install` puts Morla's files, in the usual layout below the prefix:
#   bin/morla                                   the command: silent mode, usage, version
#                                               (`--strip` strips it; the version block lives
#                                               in a section that strip keeps)
#   libexec/morla/morla-gui                     the window program morla hands a window to
#                                               (src/CMakeLists.txt tells each program where
#                                               share/morla is from its own folder)
#   share/morla/                                the help book, the shipped tips and the catalogue
#                                               of variables, found from the program as
#                                               ../share/morla; the report's JSON Schema
#   share/applications/morla.desktop            the menu entry
#   share/icons/hicolor/{48x48,scalable}/apps/  the icon, named morla as the menu entry says
#   share/man/man1/morla.1.gz                   the manual page
#   share/bash-completion/completions/morla,     the shell completions
#   share/zsh/vendor-completions/_morla,
#   share/fish/vendor_completions.d/morla.fish
#   share/doc/morla/                            README, LICENSE, copyright, changelog
include(GNUInstallDirs)

set(MORLA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# The manual page and the changelog are made by `cmake --install` itself, for the prefix it
# installs to (cmake/MorlaInstallDocs.cmake): nothing of theirs needs building first.
string(TIMESTAMP MORLA_MAN_DATE "%Y-%m-%d" UTC)
install(CODE "
  set(MORLA_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(MORLA_DOCS_BUILD_DIR \"${CMAKE_BINARY_DIR}\")
  set(MORLA_VERSION \"${PROJECT_VERSION}\")
  set(MORLA_MAN_DATE \"${MORLA_MAN_DATE}\")
  set(MORLA_LIBEXECDIR \"${CMAKE_INSTALL_LIBEXECDIR}\")
  set(MORLA_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(MORLA_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  set(MORLA_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/MorlaInstallDocs.cmake\")
")
# The shell completions, written from the program's option table by tools/morla_completions.
# Building the command writes them, so that a tree built for the command alone (scripts/run)
# installs them as well.
set(MORLA_COMPLETIONS_DIR ${CMAKE_BINARY_DIR}/completions)
set(MORLA_COMPLETION_FILES ${MORLA_COMPLETIONS_DIR}/morla ${MORLA_COMPLETIONS_DIR}/_morla
                           ${MORLA_COMPLETIONS_DIR}/morla.fish)
add_custom_command(
  OUTPUT ${MORLA_COMPLETION_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORLA_COMPLETIONS_DIR}
  COMMAND morla_completions ${MORLA_COMPLETIONS_DIR}
  DEPENDS morla_completions
  COMMENT "Writing the shell completions")
add_custom_target(morla_completion_files ALL DEPENDS ${MORLA_COMPLETION_FILES})
add_dependencies(morla morla_completion_files)

install(TARGETS morla RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS morla-gui RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/morla)
install(FILES ${MORLA_HELP_BOOK} ${MORLA_TIPS_FILE} ${MORLA_CATALOGUE_FILE}
              ${PROJECT_SOURCE_DIR}/packaging/morla-report.schema.json
              ${PROJECT_SOURCE_DIR}/packaging/morla-which.schema.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/morla)
install(FILES ${MORLA_PACKAGING_DIR}/morla.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/gui/rc/Morlax.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME morla.png)
install(FILES ${MORLA_PACKAGING_DIR}/morla.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Each shell's own place for the completions of installed programs.
install(FILES ${MORLA_COMPLETIONS_DIR}/morla
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${MORLA_COMPLETIONS_DIR}/_morla
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${MORLA_COMPLETIONS_DIR}/morla.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${MORLA_PACKAGING_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
