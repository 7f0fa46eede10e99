# Run by `cmake --install` (and cpack): writes the manual page for the prefix being installed
# to, so that it names the files where they are (`--prefix "$HOME/.local"` gives a page that
# names $HOME/.local/libexec/morla/morla-gui), and compresses it and the changelog as Debian's
# policy wants (man reads either). Made here rather than at build time, so that a tree built for
# one target (scripts/run builds `morla`) installs as well as a full build.
# Set by the install rule: MORLA_SOURCE_DIR, MORLA_DOCS_BUILD_DIR, MORLA_VERSION, MORLA_MAN_DATE,
# and the install directories MORLA_LIBEXECDIR, MORLA_DATADIR, MORLA_MANDIR,
# MORLA_DOCDIR, relative to the prefix or absolute, as GNUInstallDirs gives them.

# A directory as installed: relative ones below the prefix of this installation.
function(morla_installed_dir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# A path as roff text that man prints as it is, so that it can be searched for and copied: a
# backslash printed as one, "-" as a hyphen-minus rather than a typographic hyphen, the word never
# hyphenated ("\%"); a prefix too long for a line breaks after a "/" ("\:"), without a mark.
function(morla_roff_path out path)
  string(REPLACE "\\" "\\e" path "${path}")
  string(REPLACE "-" "\\-" path "${path}")
  string(REPLACE "/" "/\\:" path "${path}")
  set(${out} "\\%${path}" PARENT_SCOPE)
endfunction()

foreach(pair "MORLA_MAN_LIBEXEC|${MORLA_LIBEXECDIR}/morla" "MORLA_MAN_SHARE|${MORLA_DATADIR}/morla"
             "MORLA_MAN_DOC|${MORLA_DOCDIR}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 dir)
  morla_installed_dir(dir "${dir}")
  morla_roff_path(${name} "${dir}")
endforeach()
morla_installed_dir(man_dir "${MORLA_MANDIR}/man1")
morla_installed_dir(doc_dir "${MORLA_DOCDIR}")
set(PROJECT_VERSION "${MORLA_VERSION}")

set(staged "${MORLA_DOCS_BUILD_DIR}/installed-docs")
file(MAKE_DIRECTORY "${staged}")
configure_file("${MORLA_SOURCE_DIR}/packaging/morla.1.in" "${staged}/morla.1" @ONLY)

find_program(MORLA_GZIP gzip REQUIRED)
foreach(pair "${staged}/morla.1|${staged}/morla.1.gz"
             "${MORLA_SOURCE_DIR}/packaging/changelog|${staged}/changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  execute_process(COMMAND "${MORLA_GZIP}" -9 -n -c "${from}" OUTPUT_FILE "${to}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Cannot compress ${from}: gzip ended with ${failed}")
  endif()
endforeach()

file(INSTALL DESTINATION "${man_dir}" TYPE FILE FILES "${staged}/morla.1.gz")
file(INSTALL DESTINATION "${doc_dir}" TYPE FILE FILES "${staged}/changelog.gz")
