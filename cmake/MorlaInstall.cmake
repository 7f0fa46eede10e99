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

# The manual page carries the project version; compressed as Debian's policy wants, which man
# reads just as well.
string(TIMESTAMP MORLA_MAN_DATE "%Y-%m-%d" UTC)
configure_file(${MORLA_PACKAGING_DIR}/morla.1.in ${CMAKE_BINARY_DIR}/morla.1 @ONLY)
set(MORLA_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/morla.1.gz ${MORLA_CHANGELOG_GZ}
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/morla.1 > ${CMAKE_BINARY_DIR}/morla.1.gz
  COMMAND gzip -9 -n -c ${MORLA_PACKAGING_DIR}/changelog > ${MORLA_CHANGELOG_GZ}
  DEPENDS ${CMAKE_BINARY_DIR}/morla.1 ${MORLA_PACKAGING_DIR}/changelog
  COMMENT "Compressing the manual page and the changelog")
# The shell completions, written from the program's option table by tools/morla_completions.
set(MORLA_COMPLETIONS_DIR ${CMAKE_BINARY_DIR}/completions)
set(MORLA_COMPLETION_FILES ${MORLA_COMPLETIONS_DIR}/morla ${MORLA_COMPLETIONS_DIR}/_morla
                           ${MORLA_COMPLETIONS_DIR}/morla.fish)
add_custom_command(
  OUTPUT ${MORLA_COMPLETION_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORLA_COMPLETIONS_DIR}
  COMMAND morla_completions ${MORLA_COMPLETIONS_DIR}
  DEPENDS morla_completions
  COMMENT "Writing the shell completions")
add_custom_target(morla_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/morla.1.gz ${MORLA_CHANGELOG_GZ}
                                         ${MORLA_COMPLETION_FILES})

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
install(FILES ${CMAKE_BINARY_DIR}/morla.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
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
install(FILES ${MORLA_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME changelog.gz)
