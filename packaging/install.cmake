# SPDX-License-Identifier: MIT
# What an installed copy holds besides the programs (bin/, pav_program),
# the demo (share/pavolin/demo/, examples/demo), the man pages (man/) and
# the docs (docs/): the editor files and the shell completions.  The
# Debian package (debian/, scripts/package.sh) is this install, with the
# package's copyright, changelog and lintian notes added by debhelper.
#
# An installed program finds what it needs beside itself: the other
# programs in the same bin/, the web player's page in ../share/pavolin/,
# its modules in LIBDIR/pavolin (pav_module in CMakeLists.txt).

# Installs a symbolic link NAME -> TARGET in DIR (relative to the prefix),
# for a file that answers to several names.
function(pav_install_link dir target name)
  install(CODE "
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}\")
    message(STATUS \"Installing: \${dir}/${name} -> ${target}\")
    file(MAKE_DIRECTORY \"\${dir}\")
    file(CREATE_LINK ${target} \"\${dir}/${name}\" SYMBOLIC)")
endfunction()

set(pav_share ${CMAKE_INSTALL_DATADIR}/pavolin)

# A stripped install (cmake --install --strip) also drops the compilers'
# notes from the programs, as Debian's own tools do.
get_property(pav_programs GLOBAL PROPERTY PAV_PROGRAMS)
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${pav_programs})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
    endforeach()
    foreach(module ${pav_modules})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${pav_module_dir}/\${module}.so\")
    endforeach()
  endif()")

# Vim finds add-ons in share/vim/vimfiles (Debian's Vim has it on its
# runtime path); the TextMate grammar, with the small extension that
# carries it, goes where users copy it from.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/editors/vim/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/editors/vscode DESTINATION ${pav_share}/editors)
install(FILES ${CMAKE_SOURCE_DIR}/editors/README.md DESTINATION ${pav_share}/editors)

# Bash completion loads a command's completions from a file of its name:
# one script serves every program, under each program's name.  The
# directory is bash-completion's own, taken relative to its prefix so that
# an installation elsewhere keeps to its own prefix.
set(pav_completions ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
pkg_get_variable(pav_bc_dir bash-completion completionsdir)
pkg_get_variable(pav_bc_prefix bash-completion prefix)
if(pav_bc_dir AND pav_bc_prefix AND pav_bc_dir MATCHES "^${pav_bc_prefix}/(.+)$")
  set(pav_completions ${CMAKE_MATCH_1})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/completions/pavolin DESTINATION ${pav_completions} RENAME pavply)
foreach(program pavdesk pavgrab pavtun1 pavtun3 pavstor pavconv pavbuild)
  pav_install_link(${pav_completions} pavply ${program})
endforeach()

# The desktop: an entry for playing a show in a window (the program a file
# manager opens a script or a package with) and one for the authoring
# program in a terminal, the file types (shared-mime-info) and the icon, an
# SVG with PNG sizes made from it when rsvg-convert is installed.
set(pav_desktop ${CMAKE_SOURCE_DIR}/packaging/desktop)
install(FILES ${pav_desktop}/pavply.desktop ${pav_desktop}/pavdesk.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pav_desktop}/pavolin.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
set(pav_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${pav_desktop}/pavolin.svg DESTINATION ${pav_icons}/scalable/apps)
find_program(PAV_RSVG_CONVERT rsvg-convert)
if(PAV_RSVG_CONVERT)
  set(pav_pngs)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/pavolin.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${PAV_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${pav_desktop}/pavolin.svg
      DEPENDS ${pav_desktop}/pavolin.svg VERBATIM)
    install(FILES ${png} DESTINATION ${pav_icons}/${size}x${size}/apps)
    list(APPEND pav_pngs ${png})
  endforeach()
  add_custom_target(icons ALL DEPENDS ${pav_pngs})
else()
  message(STATUS "rsvg-convert not found: the icon's PNG sizes are not made (apt-get install librsvg2-bin)")
endif()
