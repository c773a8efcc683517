# Include roots per layer.
#
# Sources include headers by their path from the source root ("engine/BatchRun.h").
# No target sees the source root itself: each layer publishes a root of its
# own in the build tree, <build>/include/<root>/, holding links to its source
# folders, and a target sees the roots of what it links. A layer therefore
# sees only the layers it is declared to use, and an include of any other
# layer fails to build ("No such file or directory").
#
#   ravolk_layer_root(<target> <root> <path>...)
#
# Each <path> (a folder or a single header, relative to the source root)
# appears under the root at the same relative path. The root is a PUBLIC
# include folder of <target> (INTERFACE for an interface library).
function(ravolk_layer_root target root)
  set(base ${CMAKE_BINARY_DIR}/include/${root})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path})
      message(FATAL_ERROR "layer root ${root}: ${path} does not exist")
    endif()
    get_filename_component(parent ${base}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${base}/${path} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${base})
  else()
    target_include_directories(${target} PUBLIC ${base})
  endif()
endfunction()
