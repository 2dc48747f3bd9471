# The HiGHS script of `gridlp solve` lives beside the tool, in the build tree
# and when installed; the npm package it loads comes from the project's
# node_modules (installed under lib/gridlp).
configure_file(${CMAKE_CURRENT_LIST_DIR}/highs_solve.mjs ${CMAKE_CURRENT_BINARY_DIR}/highs_solve.mjs COPYONLY)
target_compile_definitions(gridlp_cli_core PRIVATE
  GRIDLP_SOURCE_NODE_MODULES="${PROJECT_SOURCE_DIR}/node_modules")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/highs_solve.mjs DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/node_modules/highs
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/gridlp/node_modules OPTIONAL)
