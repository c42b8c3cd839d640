# fg_copy_default(<source> <destination>)
#
# Puts a default file (the INI beside the built program) into the build tree
# without ever writing over the user's edit of it: the file is copied when it is
# missing, and again when the source changed while the copy still holds what
# was copied last time. A copy the user edited stays as it is; when the source
# changed meanwhile, configure says where the new default is. What was copied
# last is kept beside the build's own files, so an edit is told from an old
# default by content, not by time stamps.
#
# The source is a configure dependency, so a plain rebuild after a change of
# it configures again and brings the change over.
function(fg_copy_default source destination)
  get_filename_component(name ${destination} NAME)
  get_filename_component(folder ${destination} DIRECTORY)
  set(last ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/fg-copied-${name})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})

  file(SHA256 ${source} source_hash)
  set(copy FALSE)
  set(record FALSE)
  if(NOT EXISTS ${destination})
    set(copy TRUE)
  elseif(EXISTS ${last})
    file(SHA256 ${destination} destination_hash)
    file(SHA256 ${last} last_hash)
    if(destination_hash STREQUAL source_hash)
      set(record TRUE)
    elseif(NOT source_hash STREQUAL last_hash)
      if(destination_hash STREQUAL last_hash)
        set(copy TRUE)
      else()
        message(STATUS "${destination} keeps your edit; the changed default is ${source}")
      endif()
    endif()
  endif()
  # A build folder made before the last copy was kept has no record of it: an
  # existing file there is left alone, and the source is taken as the last copy.
  if(NOT EXISTS ${last})
    set(record TRUE)
  endif()

  # configure_file writes only what differs, so an unchanged file keeps its time.
  if(copy)
    file(MAKE_DIRECTORY ${folder})
    configure_file(${source} ${destination} COPYONLY)
  endif()
  if(copy OR record)
    configure_file(${source} ${last} COPYONLY)
  endif()
endfunction()
