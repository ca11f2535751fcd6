# Installing Quilo as a desktop program (cmake --install) and its Debian package (make package).
#
#   <prefix>/lib/quilo/quilo               the program; it finds its help files in its own folder,
#   <prefix>/lib/quilo/quilo.chm            so they lie beside it
#   <prefix>/lib/quilo/quiloe.chm
#   <prefix>/bin/quilo                      relative symbolic link to ../lib/quilo/quilo
#   <prefix>/share/applications/org.example.quilo.desktop
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/org.example.quilo.png
#   <prefix>/share/metainfo/org.example.quilo.metainfo.xml
#   <prefix>/share/man/man1/quilo.1.gz
#   <prefix>/share/doc/quilo/copyright      who holds the rights, under which licence (Debian's
#                                           machine-readable format)
#   <prefix>/share/doc/quilo/changelog.gz   the releases, in Debian's changelog format: its top
#                                           entry carries the project's version
#
# The program reads its version back from the block stamped into its own file (About box), so
# the installed file must keep it: stripping removes symbols only, and the block is data.

set(QUILO_APP_ID org.example.quilo)
set(QUILO_PROGRAM_DIR lib/quilo)
set(QUILO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging)

install(TARGETS quilo RUNTIME DESTINATION ${QUILO_PROGRAM_DIR})

# Whatever help files the help build produces, beside the program.
get_directory_property(quilo_help_files DIRECTORY ${CMAKE_SOURCE_DIR}/help DEFINITION QUILO_HELP_FILES)
if(NOT quilo_help_files)
    set(quilo_help_files ${CMAKE_BINARY_DIR}/quilo.chm ${CMAKE_BINARY_DIR}/quiloe.chm)
endif()
install(FILES ${quilo_help_files} DESTINATION ${QUILO_PROGRAM_DIR})

# bin/quilo: made here as a relative link (it points into the installed tree, not the build
# folder) and installed as the link itself.
set(quilo_link_dir ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${quilo_link_dir})
file(CREATE_LINK ../${QUILO_PROGRAM_DIR}/quilo ${quilo_link_dir}/quilo SYMBOLIC)
install(FILES ${quilo_link_dir}/quilo DESTINATION bin)

install(FILES ${QUILO_PACKAGING_DIR}/${QUILO_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${QUILO_PACKAGING_DIR}/${QUILO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${QUILO_PACKAGING_DIR}/icons/hicolor DESTINATION share/icons
    FILES_MATCHING PATTERN "${QUILO_APP_ID}.png")

# The manual page and the changelog are installed compressed, as Debian has them; gzip -n
# leaves out the name and time, so the same sources give the same bytes.
find_program(QUILO_GZIP gzip REQUIRED)
set(quilo_docs_dir ${CMAKE_BINARY_DIR}/packaging)
set(quilo_docs)
foreach(source quilo.1 changelog)
    add_custom_command(
        OUTPUT ${quilo_docs_dir}/${source}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${quilo_docs_dir}
        COMMAND ${CMAKE_COMMAND} -E copy ${QUILO_PACKAGING_DIR}/${source} ${quilo_docs_dir}/${source}
        COMMAND ${QUILO_GZIP} -9nf ${quilo_docs_dir}/${source}
        DEPENDS ${QUILO_PACKAGING_DIR}/${source}
        COMMENT "Compressing ${source}"
        VERBATIM)
    list(APPEND quilo_docs ${quilo_docs_dir}/${source}.gz)
endforeach()
add_custom_target(quilo_docs ALL DEPENDS ${quilo_docs})

install(FILES ${quilo_docs_dir}/quilo.1.gz DESTINATION share/man/man1)
install(FILES ${QUILO_PACKAGING_DIR}/copyright ${quilo_docs_dir}/changelog.gz DESTINATION share/doc/quilo)

# The Debian package: make package (cpack -G DEB in the build folder) writes
# quilo_<version>_<architecture>.deb there.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quilo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quilo developers")
set(CPACK_PACKAGE_CONTACT "The Quilo developers <quilo@quilo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "register of software licences")
# The long description: one line of the control file each (CPack indents them).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Quilo keeps a register of software licences: the software, its vendor with"
    "address, telephone, fax, e-mail address and web site, the licence start and"
    "end dates, the price, the number of users, the licensee and the product key."
    "It lists all, the expired or the soon expiring licences, sorts, searches and"
    "prints the list and exports it to CSV or to an Excel workbook (.xlsx) with"
    "typed cells; it imports licences from a spreadsheet's CSV file; it prints"
    "reports (text, CSV, JSON, .xlsx) from the command line; a team keeps one"
    "shared register in PostgreSQL. It works out the price per user and the"
    "total costs, and hands the vendor's e-mail address to the mail program and"
    "the web site to the browser. The interface is in German or English.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quilo.example/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The folders of the staged tree take the umask of whoever runs cpack (CMake 3.25 creates them
# so, CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS notwithstanding); under umask 077 the package
# would install a /usr/lib/quilo that only root can enter. Files get their modes from install().
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageFolders.cmake)
# The libraries the program links (Qt 6 Core, Gui, Widgets, PrintSupport, chmlib, the C++
# runtime) are worked out by dpkg-shlibdeps (Debian's dpkg-dev). Qt loads its platform
# plugins at run time, which no linker sees: without them the program cannot open a window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, hicolor-icon-theme")

# cpack --config CPackSourceConfig.cmake: the sources without build folders and history.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/screenshots/" "/\\\\.cache/")

include(CPack)
