# Which headers a target's users may include. Every library makes its own
# include root in the build tree that holds only its folder (a symbolic link
# named like the folder), so "link/link.h" keeps its name while a library's
# users see that library's headers and no others:
#
#   tivlan_include_folders(printer_link link)
#     build/include/printer_link/link -> <source>/link, PUBLIC include root
#   tivlan_include_folders(tivlan_scripted platform/scripted/scripted_port.h)
#     one header alone: build/include/tivlan_scripted/platform/scripted/scripted_port.h
#   tivlan_include_folders(tivlan-bench PRIVATE bench)
#     for a program's own headers
#
# Paths are relative to the project's top folder; the scope (PUBLIC unless
# PRIVATE or INTERFACE is given) is that of target_include_directories.
# scripts/check-layers.sh checks what each folder includes.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH tivlan_include_source_root)

function(tivlan_include_folders target)
  set(scope PUBLIC)
  set(paths ${ARGN})
  list(GET paths 0 first)
  if(first MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
    set(scope ${first})
    list(REMOVE_AT paths 0)
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(path ${paths})
    set(source ${tivlan_include_source_root}/${path})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "tivlan_include_folders(${target}): no ${path} in ${tivlan_include_source_root}")
    endif()
    cmake_path(GET path PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${source} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
