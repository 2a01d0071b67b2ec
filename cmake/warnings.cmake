# Warnings for every target of this project, and the sanitizer switch.
add_library(tivlan_warnings INTERFACE)
target_compile_options(tivlan_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)

if(TIVLAN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
