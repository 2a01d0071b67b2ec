# The one version of the project: project(VERSION) in the top CMakeLists.txt.
# Programs print it as MAJOR.MM ("5.00"); the package and the manual pages use the same text.

if(PROJECT_VERSION_MINOR LESS 10)
  set(TIVLAN_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
  set(TIVLAN_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/version/tivlan_version.h @ONLY)
add_library(tivlan_version INTERFACE)
target_include_directories(tivlan_version INTERFACE ${PROJECT_BINARY_DIR}/generated/version)
