# The layers of the code, from the bottom up. The build gives every library
# an include root holding only the folders it may use, so an upward include
# does not compile; cmake/CheckLayers.cmake reads the same tables in the test
# run and also keeps the toolkit and the engines inside platform/.

# The platform modules and the modules each one uses.
set(ORVANE_PLATFORM_MODULES core gdi image ui odbc dao ole shell)
set(ORVANE_PLATFORM_USES_core "")
set(ORVANE_PLATFORM_USES_gdi core)
set(ORVANE_PLATFORM_USES_image core gdi)
set(ORVANE_PLATFORM_USES_ui core gdi image)
set(ORVANE_PLATFORM_USES_odbc core)
set(ORVANE_PLATFORM_USES_dao core odbc)
set(ORVANE_PLATFORM_USES_ole core gdi)
set(ORVANE_PLATFORM_USES_shell core)

# The system's folders, one level per entry, lowest first. A folder uses
# platform/ and the folders of the levels below its own. "+" joins folders
# that build into one library and use each other; "," joins folders of one
# level that build apart and do not. calc lies below units and grid: forms
# store calculations and units recalculate them, while calculations reach
# forms only through the interfaces of calc/CalcForm.h. units lies below
# grid: a unit reaches the form and document that hold it only through
# units/UnitHostForm.h and units/UnitHostDocument.h. recview lies above
# dialogs and analysis: the record grid opens their find, print, export
# range and row failure dialogs. propgrid lies below
# dialogs: the transfer dialogs edit their conversion rules in a one-row
# property grid. db lies below project:
# the document reads the project trailer and the users that db holds. Both
# ask for passwords, connections, indexes and progress through hooks the
# programs fill with the windows of dialogs. res
# (the ids, menus, tool bars and accelerators of the shell) uses the platform
# alone and lies at the bottom, as the document maps commands by their ids.
# The trend chart lies above the record grid, whose host it uses and whose
# record view its definition dialog shows, and below the application, which
# opens it; the form view
# and the application use each other. At the top each program has its own
# place beside the example maker: what only the designer has, what only the
# runtime has.
set(ORVANE_LEVELS
  calc,res
  units
  grid
  undo
  db
  project
  forms
  propgrid
  dialogs,explorer,analysis
  recview
  trend
  app+view
  designer,runtime,examples)

# The folders of the level that holds `folder`, and of the levels below it,
# into out_same and out_below; both empty for a folder of no level.
function(orvane_folder_level folder out_same out_below)
  set(below "")
  foreach(level ${ORVANE_LEVELS})
    string(REPLACE "+" ";" joined "${level}")
    string(REPLACE "," ";" members "${level}")
    string(REPLACE "+" ";" members "${members}")
    if(folder IN_LIST members)
      if(folder IN_LIST joined)
        set(${out_same} ${joined} PARENT_SCOPE)
      else()
        set(${out_same} ${folder} PARENT_SCOPE)
      endif()
      set(${out_below} ${below} PARENT_SCOPE)
      return()
    endif()
    list(APPEND below ${members})
  endforeach()
  set(${out_same} "" PARENT_SCOPE)
  set(${out_below} "" PARENT_SCOPE)
endfunction()

# Every system folder, bottom up.
function(orvane_system_folders out)
  set(all "")
  foreach(level ${ORVANE_LEVELS})
    string(REPLACE "," ";" members "${level}")
    string(REPLACE "+" ";" members "${members}")
    list(APPEND all ${members})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
