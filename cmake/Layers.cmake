# One static library per system folder, and a build that enforces the
# layering: a folder's sources see, on their include path, only the folders
# they may use.  Each library gets an include root of its own in the build
# tree that holds symbolic links to exactly those folders, so an #include
# of a folder above (or beside) it fails to compile.
#
#   qx_layer(<folder> USES <folders it may include> LINKS <libraries>)
#
# The library is named qx_<folder>.
function(qx_include_root name)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(dir ${ARGN})
    if(NOT EXISTS ${root}/${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  set(QX_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

function(qx_layer folder)
  cmake_parse_arguments(L "" "" "USES;LINKS" ${ARGN})
  qx_include_root(${folder} ${folder} ${L_USES})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_library(qx_${folder} STATIC ${sources})
  target_include_directories(qx_${folder} PRIVATE ${QX_INCLUDE_ROOT})
  target_link_libraries(qx_${folder} PUBLIC ${L_LINKS})
endfunction()
