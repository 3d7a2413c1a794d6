# cmake -DFACTS=<targets.cmake> -DSOURCE_DIR=<tree> -P CheckLayout.cmake
# Fails, naming every fault, when
# - a logic target links Widgets or a ui/ library (directly or through other
#   targets);
# - a small program (vendclerk, vendwatch, vendcrawl) reaches Vendbase's frame,
#   a vb_core_shell* target (directly or through other targets);
# - a program links the web engine (Qt6::WebEngine*, or the module vb_webwindows
#   that platform::webWindows() loads at run time);
# - a file outside Vendbase's frame and program includes its main window header,
#   core/shell/ui/UnitMain.h (a small program's own ui/UnitMain.h is its own);
# - a link or an include runs against the one declared order of the tree's
#   parts (kLayers: platform, core, the subsystems in their order, then sample
#   and vendbase): nothing links or includes a part declared after its own;
# - subsystems reach each other other than through the services headers:
#   catalog and publishing never include each other; the later subsystems
#   include, of the ones before them, only the services headers (catalog's
#   logic and windows, orders' windows) and the exchange formats' shared
#   library;
# - feature folders of one target (the first folders below a target's folder,
#   as catalog/ui/goods and catalog/ui/sections) include each other in a loop
#   of any length (two folders each way, or goods -> configurations ->
#   characteristics -> goods), named with one include for each step;
# - the data module DMMain is named outside core/shell and core/shopdb;
# - a file inside a subsystem's ui folder (or core/pictures/ui) includes that
#   subsystem's own outward header (kOutwardHeaders: catalog/ui/CatalogWindows.h,
#   orders/ui/OrdersWindows.h, ...), other than the header's own source: the
#   outward header gathers the windows for the others, and its own windows
#   include the header of the window they need;
# - Vendbase's start-up window (core/shell/ui/UnitEnter.h and .cpp) includes
#   the main window's header, directly or through the tree's headers it
#   includes: it runs before the main window exists;
# - a "Справка" menu is built (addMenu, a QMenu made, a title set) anywhere but
#   in core::ProgramFrame::addHelpMenu (core/frame/ProgramFrame.cpp) and
#   Vendbase's action table (core/shell/ui/MainActionTable.cpp);
# - a window class (a class in a header of a program's or a subsystem's ui
#   folder or of core's ui folders, core/widgets and core/frame, whose base is
#   a Qt widget class, a "TF" window or one of the tree's window frames) is
#   declared outside a namespace: the windows share names ("TFMain",
#   "TFOptions"), and two of them in the global namespace clash silently in
#   anything that links both;
# - a window header (a ui folder, core/widgets, core/frame) shows a pointer
#   member in a public section of a class: a window's controls are its own;
# - a program's main window header (core/shell, clerk, watch or crawl
#   ui/UnitMain.h) shows any data member in a public section: the program's
#   state is reached through accessors;
# - a program's main (vendbase, clerk, watch, crawl) does not start through
#   core::runProgram, which brings the safety net;
# - inside core, an include runs against core's own order (base < sql <
#   shopdb < channel < widgets < frame and shell, each with its ui/);
# - a file of core, of a subsystem or of a program keeps a window in a
#   function-local static (`static platform::KeptWindow`): the program
#   object's kept windows hold them;
# - a file of a folder already converted (kLookupFreeFolders) reaches a service
#   or a kept window by looking it up instead of being handed it: walking up
#   parents (a loop over parentWidget(), MainActionHub::of,
#   KeptWindows::forOwner, listWindowHostOf, keptWindowOwner) or a window's
#   `instance(QWidget *owner)` accessor (declared, or called as
#   TFX::instance(...)); or, in the frame and shell, asking the application
#   which window is active: what it needs is handed over at construction;
# - a request channel is made anywhere but in the program object
#   (core/frame/Program.cpp), or a second frame class appears: every
#   program's main window is built on core::ProgramFrame.
cmake_minimum_required(VERSION 3.25)
include(${FACTS})

set(faults "")

# The tree's parts in their one declared order, lowest first: a part may
# include and link the parts before it, never one after it. The subsystems
# follow core in their own order; the sample shop's writer and Vendbase's
# program sit on top and may include any header below them.
set(kLayers platform core catalog publishing orders content exchange clerk watch crawl sample vendbase)
set(kOpenTops sample vendbase)
list(FIND kLayers catalog kFirstSubsystemRank)

# --- links --------------------------------------------------------------------

# ui libraries: a folder named ui, core/widgets with its own targets
# (shop-aware windows; the HTML editor is one apart because of the web engine)
# and core/frame (the programs' shared main-window piece).
function(vb_is_ui target out)
  set(dir "${VB_DIR_${target}}")
  if(dir MATCHES "(^|/)ui$" OR dir MATCHES "^core/(widgets|frame)(/|$)")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(kLogicRoots platform core catalog publishing orders content exchange clerk watch crawl)

foreach(target IN LISTS VB_TARGETS)
  if(NOT VB_TYPE_${target} MATCHES "LIBRARY$")
    continue()
  endif()
  set(dir "${VB_DIR_${target}}")
  string(REGEX REPLACE "/.*" "" root "${dir}")
  vb_is_ui(${target} ui)
  if(ui OR NOT root IN_LIST kLogicRoots)
    continue()
  endif()
  # Walk the links breadth first, remembering through which target each came.
  set(queue ${target})
  set(seen ${target})
  set(VIA_${target} "")
  while(queue)
    list(POP_FRONT queue current)
    foreach(link IN LISTS VB_LINKS_${current})
      if(link IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${link})
      if(current STREQUAL target)
        set(via "")
      elseif(VIA_${current})
        set(via " (through ${VIA_${current}})")
      else()
        set(via " (through ${current})")
      endif()
      if(VIA_${current})
        set(VIA_${link} "${VIA_${current}}")
      elseif(NOT current STREQUAL target)
        set(VIA_${link} "${current}")
      endif()
      if(link MATCHES "^Qt[56]?::Widgets$")
        list(APPEND faults "${target} links ${link}${via}")
      elseif(link IN_LIST VB_TARGETS)
        vb_is_ui(${link} linkIsUi)
        if(linkIsUi)
          list(APPEND faults "${target} links the ui library ${link}${via}")
        else()
          list(APPEND queue ${link})
        endif()
      endif()
    endforeach()
  endwhile()
endforeach()

# No target links a target of a part declared after its own.
foreach(target IN LISTS VB_TARGETS)
  string(REGEX REPLACE "/.*" "" top "${VB_DIR_${target}}")
  list(FIND kLayers "${top}" topRank)
  if(topRank LESS 0)
    continue()
  endif()
  foreach(link IN LISTS VB_LINKS_${target})
    if(NOT link IN_LIST VB_TARGETS)
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" linkTop "${VB_DIR_${link}}")
    list(FIND kLayers "${linkTop}" linkRank)
    if(linkRank GREATER topRank)
      list(APPEND faults "${target} links ${link}: ${top} comes before ${linkTop} in the layers' order")
    endif()
  endforeach()
endforeach()

# Follows every link of each program and records a fault for each target
# reached whose name matches `pattern`, with the way it was reached.
function(vb_refuse_reached programs pattern what)
  foreach(program IN LISTS programs)
    if(NOT program IN_LIST VB_TARGETS)
      continue()
    endif()
    set(queue ${program})
    set(seen ${program})
    while(queue)
      list(POP_FRONT queue current)
      foreach(link IN LISTS VB_LINKS_${current})
        if(link IN_LIST seen)
          continue()
        endif()
        list(APPEND seen ${link})
        if(current STREQUAL program)
          set(WAY_${link} "")
        else()
          set(WAY_${link} "${WAY_${current}}${current} -> ")
        endif()
        if(link MATCHES "${pattern}")
          if(WAY_${link})
            string(REGEX REPLACE " -> $" "" way "${WAY_${link}}")
            list(APPEND faults "${program} ${what} ${link} (through ${way})")
          else()
            list(APPEND faults "${program} ${what} ${link}")
          endif()
        elseif(link IN_LIST VB_TARGETS)
          list(APPEND queue ${link})
        endif()
      endforeach()
    endwhile()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

# The small programs share core's pieces but never Vendbase's frame.
vb_refuse_reached("vendclerk;vendwatch;vendcrawl" "^vb_core_shell" "reaches Vendbase's frame")
# No program links the web engine: its windows come from the web-engine module,
# loaded the first time one of them opens (platform::webWindows()).
vb_refuse_reached("vendbase;vendclerk;vendwatch;vendcrawl" "^Qt6::WebEngine|^vb_webwindows$" "links the web engine")

# --- includes and names -------------------------------------------------------

set(kShellMainWindow "core/shell/ui/UnitMain.h")
# Where the main window's header may be included: its own folder, the program
# that binds it, and their tests.
set(kMainWindowUsers "^(core/shell/ui|vendbase|tests/core/shell|tests/vendbase)/")
# Where the data module may be named: Vendbase's frame and the shop database
# that defines it, their tests, and the benchmarks, which time the frame's own
# start-up.
set(kDataModuleUsers "^(core/shell|core/shopdb|tests/core/shell|tests/core/shopdb|bench)/")
# What a later subsystem may include of another: the services headers (windows
# under ui/, the catalogue's logic services beside its logic), and the
# exchange formats' shared library (Qt Core only, used by the price-list updater).
set(kSharedHeaders "^(catalog/CatalogServices\\.h|catalog/ui/CatalogWindows\\.h|orders/ui/OrdersWindows\\.h|exchange/common/.*)$")
# Each subsystem's outward header: the windows other subsystems (and the
# program's binding) may open. The subsystem's own windows include the header
# of the window they open, never their own outward header: an include from
# inside the folder up to the header that gathers it would run in a circle.
# (Only the outward header's own source, of the same name, includes it.)
set(kOutwardHeaders
    catalog/ui/CatalogWindows.h
    publishing/ui/PublishingWindows.h
    orders/ui/OrdersWindows.h
    content/ui/ContentWindows.h
    exchange/ui/ExchangeWindows.h
    core/pictures/ui/PictureWindows.h)

# Each target's folder: the folders below it (short of another target's) only
# group its files by feature. Two feature folders of one target never include
# each other: what both need goes to the target's root (as catalog/ui's
# *Windows.h), so a feature can be read, moved or split off on its own.
foreach(target IN LISTS VB_TARGETS)
  set("VB_TARGET_FOLDER_${VB_DIR_${target}}" TRUE)
endforeach()
# Sets FEATURE_OF_<folder> to the feature folder that holds `folder` (the
# target's folder and the first folder below it), empty in a target's root or
# outside the tree's parts; each folder is looked at once.
function(vb_feature_of folder)
  if(DEFINED "FEATURE_OF_${folder}")
    return()
  endif()
  set(feature "")
  string(REGEX REPLACE "/.*" "" folderTop "${folder}")
  if(folderTop IN_LIST kLayers AND NOT VB_TARGET_FOLDER_${folder})
    set(below "${folder}")
    get_filename_component(above "${folder}" DIRECTORY)
    while(above AND NOT VB_TARGET_FOLDER_${above})
      set(below "${above}")
      get_filename_component(above "${above}" DIRECTORY)
    endwhile()
    if(above)
      set(feature "${below}")
    endif()
  endif()
  set("FEATURE_OF_${folder}" "${feature}" PARENT_SCOPE)
endfunction()
# "<from>+<to>" for each feature folder that includes another of its target;
# FIRST_INCLUDE_<from>+<to> names the first such include found.
set(featureIncludes "")

# The source folders only: build trees and hidden folders hold many files and
# no sources of ours.
file(GLOB tops RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES true ${SOURCE_DIR}/*)
set(patterns "")
foreach(top IN LISTS tops)
  if(IS_DIRECTORY ${SOURCE_DIR}/${top} AND NOT top MATCHES "^(build.*|\\..*)$")
    list(APPEND patterns ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.hpp ${SOURCE_DIR}/${top}/*.cpp)
  endif()
endforeach()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES false ${patterns})
foreach(source IN LISTS sources)
  # This check's own fixtures break the rules on purpose.
  if(source MATCHES "^tests/architecture/")
    continue()
  endif()
  # One read per file: its include lines and the lines naming the data module.
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include|DMMain")
  if(NOT lines)
    continue()
  endif()
  string(REGEX REPLACE "/.*" "" top "${source}")
  get_filename_component(sourceDir "${source}" DIRECTORY)
  set(namesDataModule FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "DMMain")
      set(namesDataModule TRUE)
    endif()
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^\">]+)[\">]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_2}")
    # A quoted name is looked for beside the including file first, as the
    # compiler does ("UnitMain.h" in clerk/ui is clerk's own main window).
    if(included MATCHES "^\\.\\.?/" OR
       (CMAKE_MATCH_1 STREQUAL "\"" AND EXISTS "${SOURCE_DIR}/${sourceDir}/${included}"))
      cmake_path(SET included NORMALIZE "${sourceDir}/${included}")
    else()
      cmake_path(SET included NORMALIZE "${included}")
    endif()
    string(REGEX REPLACE "/.*" "" includedTop "${included}")

    if(includedTop STREQUAL top)
      vb_feature_of("${sourceDir}")
      get_filename_component(includedDir "${included}" DIRECTORY)
      vb_feature_of("${includedDir}")
      set(from "${FEATURE_OF_${sourceDir}}")
      set(to "${FEATURE_OF_${includedDir}}")
      get_filename_component(fromTarget "${from}" DIRECTORY)
      get_filename_component(toTarget "${to}" DIRECTORY)
      if(from AND to AND NOT from STREQUAL to AND fromTarget STREQUAL toTarget AND
         NOT DEFINED "FIRST_INCLUDE_${from}+${to}")
        list(APPEND featureIncludes "${from}+${to}")
        set("FIRST_INCLUDE_${from}+${to}" "${source} includes ${included}")
      endif()
    endif()

    if(included STREQUAL kShellMainWindow AND NOT source MATCHES "${kMainWindowUsers}")
      list(APPEND faults "${source} includes Vendbase's main window header ${kShellMainWindow}")
    endif()
    if(included IN_LIST kOutwardHeaders)
      get_filename_component(outwardDir "${included}" DIRECTORY)
      string(REGEX REPLACE "\\.h$" ".cpp" outwardSource "${included}")
      string(FIND "${source}" "${outwardDir}/" inside)
      if(inside EQUAL 0 AND NOT source STREQUAL outwardSource)
        list(APPEND faults "${source} includes its own subsystem's outward header ${included}: a subsystem's own windows include the header of the window they need")
      endif()
    endif()
    if(NOT included MATCHES "/" OR includedTop STREQUAL top)
      continue()
    endif()
    list(FIND kLayers "${top}" topRank)
    list(FIND kLayers "${includedTop}" includedRank)
    if(topRank LESS 0 OR includedRank LESS 0)
      continue()
    endif()
    if((top STREQUAL "catalog" AND includedTop STREQUAL "publishing") OR
       (top STREQUAL "publishing" AND includedTop STREQUAL "catalog"))
      list(APPEND faults "${source} includes ${included}: catalog and publishing never include each other")
    elseif(includedRank GREATER topRank)
      list(APPEND faults "${source} includes ${included}: ${top} comes before ${includedTop} in the layers' order")
    elseif(topRank GREATER kFirstSubsystemRank AND includedRank GREATER_EQUAL kFirstSubsystemRank AND
           NOT top IN_LIST kOpenTops AND NOT included MATCHES "${kSharedHeaders}")
      list(APPEND faults "${source} includes ${included}: a later subsystem reaches the others only through their services headers")
    endif()
  endforeach()
  if(namesDataModule AND NOT source MATCHES "${kDataModuleUsers}")
    list(APPEND faults "${source} names the data module DMMain (only core/shell and core/shopdb may)")
  endif()
endforeach()

# Feature folders of one target that include each other in a loop, whatever
# its length: two folders including each other, and three or more through one
# another, are one fault each. The folders that reach one another form one
# knot; each knot is named once by its shortest loop through its first folder
# (another loop of the same knot shows when that one is broken).
set(featureFolders "")
foreach(pair IN LISTS featureIncludes)
  string(REPLACE "+" ";" ends "${pair}")
  list(GET ends 0 from)
  list(GET ends 1 to)
  list(APPEND "FEATURE_NEXT_${from}" "${to}")
  list(APPEND featureFolders "${from}" "${to}")
endforeach()
list(REMOVE_DUPLICATES featureFolders)
list(SORT featureFolders)
# Sets FEATURE_REACH_<folder> to the folders its includes lead to, one step or
# more (the folder itself when a loop leads back to it).
foreach(folder IN LISTS featureFolders)
  set(reached "")
  set(queue ${FEATURE_NEXT_${folder}})
  while(queue)
    list(POP_FRONT queue next)
    if(NOT next IN_LIST reached)
      list(APPEND reached "${next}")
      list(APPEND queue ${FEATURE_NEXT_${next}})
    endif()
  endwhile()
  set("FEATURE_REACH_${folder}" "${reached}")
endforeach()
# Sets `out` to the shortest loop from `start` back to it inside `knot`, as
# the folders in order ending with `start` again.
function(vb_shortest_loop start knot out)
  set(queue "${start}")
  set(seen "")
  while(queue)
    list(POP_FRONT queue folder)
    foreach(next IN LISTS FEATURE_NEXT_${folder})
      if(NOT next IN_LIST knot OR next IN_LIST seen)
        continue()
      endif()
      list(APPEND seen "${next}")
      set("CAME_FROM_${next}" "${folder}")
      if(next STREQUAL start)
        set(loop "${start}")
        set(step "${CAME_FROM_${start}}")
        while(NOT step STREQUAL start)
          list(PREPEND loop "${step}")
          set(step "${CAME_FROM_${step}}")
        endwhile()
        list(PREPEND loop "${start}")
        set(${out} "${loop}" PARENT_SCOPE)
        return()
      endif()
      list(APPEND queue "${next}")
    endforeach()
  endwhile()
endfunction()
set(knotted "")
foreach(folder IN LISTS featureFolders)
  if(folder IN_LIST knotted OR NOT folder IN_LIST FEATURE_REACH_${folder})
    continue()
  endif()
  set(knot "")
  foreach(other IN LISTS FEATURE_REACH_${folder})
    if(folder IN_LIST FEATURE_REACH_${other})
      list(APPEND knot "${other}")
    endif()
  endforeach()
  list(APPEND knotted ${knot})
  vb_shortest_loop("${folder}" "${knot}" loop)
  set(steps "")
  set(previous "")
  foreach(step IN LISTS loop)
    if(previous)
      list(APPEND steps "${FIRST_INCLUDE_${previous}+${step}}")
    endif()
    set(previous "${step}")
  endforeach()
  list(JOIN loop " -> " loopText)
  list(JOIN steps ", " stepsText)
  list(APPEND faults "${loopText} include each other in a loop: ${stepsText} (what they share belongs in their target's root)")
endforeach()

# --- Vendbase's start-up window knows nothing of the main window ---------------

# The start-up window (registry, opening a shop) runs before the main window
# is made and hands the shop it opened back to the frame: neither its header
# nor its source includes the main window's header, directly or through the
# headers they include (the tree's own headers, followed by their quoted
# includes as the compiler finds them).
set(kStartupWindow core/shell/ui/UnitEnter.h core/shell/ui/UnitEnter.cpp)
foreach(start IN LISTS kStartupWindow)
  if(NOT EXISTS ${SOURCE_DIR}/${start})
    continue()
  endif()
  set(queue ${start})
  set(seen ${start})
  set(WAY_${start} "")
  while(queue)
    list(POP_FRONT queue current)
    get_filename_component(currentDir "${current}" DIRECTORY)
    file(STRINGS ${SOURCE_DIR}/${current} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "\"([^\"]+)\"")
        continue()
      endif()
      set(included "${CMAKE_MATCH_1}")
      if(EXISTS "${SOURCE_DIR}/${currentDir}/${included}")
        cmake_path(SET included NORMALIZE "${currentDir}/${included}")
      else()
        cmake_path(SET included NORMALIZE "${included}")
      endif()
      if(included IN_LIST seen OR NOT EXISTS "${SOURCE_DIR}/${included}")
        continue()
      endif()
      list(APPEND seen ${included})
      if(current STREQUAL start)
        set(WAY_${included} "")
      else()
        set(WAY_${included} "${WAY_${current}}${current} -> ")
      endif()
      if(included STREQUAL kShellMainWindow)
        if(WAY_${included})
          string(REGEX REPLACE " -> $" "" way "${WAY_${included}}")
          list(APPEND faults "${start} reaches Vendbase's main window header ${kShellMainWindow} (through ${way}): the start-up window runs before the main window")
        else()
          list(APPEND faults "${start} includes Vendbase's main window header ${kShellMainWindow}: the start-up window runs before the main window")
        endif()
      else()
        list(APPEND queue ${included})
      endif()
    endforeach()
  endwhile()
endforeach()

# --- one help menu -------------------------------------------------------------

# The "Справка" menu is built in two places only: the frame's one helper the
# small programs call (core::ProgramFrame::addHelpMenu) and Vendbase's action
# table. A menu of that title made anywhere else (a menu bar's addMenu, a
# QMenu made with it, a title set) is a second copy of the help actions.
# Tests and benchmarks may name it.
set(kHelpMenuMakers "^(core/frame/ProgramFrame\\.cpp|core/shell/ui/MainActionTable\\.cpp)$")
set(kHelpMenu "(addMenu|QMenu|setTitle)[ \t]*[({][^;]*\"&?Справка\"")
foreach(source IN LISTS sources)
  if(source MATCHES "^(tests|bench)/" OR source MATCHES "${kHelpMenuMakers}")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines ENCODING UTF-8 REGEX "Справка")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*" "" code "${line}")
    if(code MATCHES "${kHelpMenu}")
      list(APPEND faults "${source} builds a help menu of its own: ${CMAKE_MATCH_0} (the frame's addHelpMenu builds the programs' one)")
    endif()
  endforeach()
endforeach()

# --- one program object, kept windows, no lookups, core's own order ----------

set(kCoreOrder base sql shopdb channel widgets frame)
foreach(source IN LISTS sources)
  if(NOT source MATCHES "^core/" OR source MATCHES "^tests/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines
       REGEX "^[ \t]*#[ \t]*include[ \t]*\"core/|static[ \t]+platform::KeptWindow<|activeWindow\\(\\)|RequestChannel\\(|class[ \t]+[A-Za-z]*Frame[ \t]*(:|$)")
  string(REGEX MATCH "^core/([a-z]+)" unused "${source}")
  set(part "${CMAKE_MATCH_1}")
  if(part STREQUAL "shell")
    set(part frame) # the frame and Vendbase's shell share one rank
  endif()
  list(FIND kCoreOrder "${part}" partRank)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"core/([a-z]+)/")
      set(other "${CMAKE_MATCH_1}")
      if(other STREQUAL "shell")
        set(other frame)
      endif()
      list(FIND kCoreOrder "${other}" otherRank)
      if(partRank GREATER_EQUAL 0 AND otherRank GREATER partRank)
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*" "\\1" included "${line}")
        list(APPEND faults "${source} includes ${included}: core's ${part} comes before ${other}")
      endif()
      continue()
    endif()
    if(line MATCHES "static[ \t]+platform::KeptWindow<")
      list(APPEND faults "${source} keeps a window in a function-local static: the program's kept windows hold it")
    endif()
    # (The request log still asks which window is active for the caption of
    # a request refused while another waits: no window made that request.)
    if(source MATCHES "^core/(frame|shell)/" AND line MATCHES "activeWindow\\(\\)")
      string(STRIP "${line}" shown)
      list(APPEND faults "${source} looks a service up instead of being handed it: ${shown}")
    endif()
    if(line MATCHES "new[ \t]+[a-z:]*RequestChannel\\(|make_unique<[a-z:]*RequestChannel>" AND
       NOT source STREQUAL "core/frame/Program.cpp")
      list(APPEND faults "${source} makes a request channel: the program object makes the program's one")
    endif()
    if(line MATCHES "class[ \t]+([A-Za-z]*Frame)[ \t]*(:|$)" AND NOT CMAKE_MATCH_1 STREQUAL "ProgramFrame")
      list(APPEND faults "${source} declares a second frame ${CMAKE_MATCH_1}: main windows are built on core::ProgramFrame")
    endif()
  endforeach()
endforeach()

# The subsystems and the programs keep no window in a function-local static
# either (one per process, parented to whichever caller asked first): their
# windows live in the program's kept windows. (core is checked above.)
set(kKeptWindowFolders "^(catalog|publishing|orders|content|exchange|clerk|watch|crawl|sample|vendbase)/")
foreach(source IN LISTS sources)
  if(NOT source MATCHES "${kKeptWindowFolders}")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "static[ \t]+platform::KeptWindow<")
  if(lines)
    list(APPEND faults "${source} keeps a window in a function-local static: the program's kept windows hold it")
  endif()
endforeach()

# No lookups for a service or a kept window in the folders already converted:
# the maker hands them over. A folder joins the list once its last lookup is
# gone. The patterns: walking up parents in a loop (a for loop's step or a
# while condition over parentWidget()), the lookups by name, and a window's
# accessor over an owner.
set(kLookupFreeFolders "^(core/(frame|shell|channel|widgets)|core/pictures|catalog|orders|publishing|content|exchange|clerk|watch|crawl|sample|vendbase)/")
set(kLookup "MainActionHub::of|findChild<[a-z:]*MainActionHub|KeptWindows::forOwner|listWindowHostOf\\(|keptWindowOwner\\(|TF[A-Za-z0-9_]*::instance\\(|instance\\([ \t]*QWidget[ \t]*\\*|=[ \t]*[A-Za-z_]+->parentWidget\\(\\)[ \t]*\\)|while[ \t]*\\(.*parentWidget\\(\\)")
foreach(source IN LISTS sources)
  if(NOT source MATCHES "${kLookupFreeFolders}")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "${kLookup}")
  # (A line's semicolons split it into pieces: the fault names what matched.)
  foreach(line IN LISTS lines)
    if(line MATCHES "${kLookup}")
      list(APPEND faults "${source} looks a service up instead of being handed it: ${CMAKE_MATCH_0}")
    endif()
  endforeach()
endforeach()

# --- every window in its namespace ------------------------------------------------

# Every window class of the programs, of Vendbase's subsystems and of core's
# ui folders lives in its part's namespace (clerk::, watch::, crawl::,
# catalog::, publishing::, orders::, content::, exchange::, core::): windows
# share names ("TFMain", "TFOptions"), and two of them in the global namespace
# clash silently in anything that links both. A window class is a class in a
# header of those folders whose base (its head on one line or the next) is a Qt
# widget class, a "TF" window or one of the tree's window frames (a base named
# ...Window, ...Widget, ...Dialog, ...Editor, ...Frame, ...Page, ...Panel or
# ...View, in a namespace or not).
set(kWindowFolders "^((catalog|publishing|orders|content|exchange|clerk|watch|crawl)/ui|core/[a-z]+/ui|core/widgets|core/frame)/")
set(kWindowBase "^(Q[A-Za-z]*(Widget|Dialog|MainWindow|Frame|Box|Edit|View|Button|Area|Bar|Label|Splitter)|TF[A-Za-z0-9_]*|[A-Z][A-Za-z0-9_]*(Window|Widget|Dialog|Editor|Frame|Page|Panel|View))$")
set(kClassHead "^[ \t]*class[ \t]+([A-Za-z_][A-Za-z0-9_]*)[^;{]*:[ \t]*public[ \t]+([A-Za-z0-9_:]+)")
foreach(source IN LISTS sources)
  if(NOT source MATCHES "${kWindowFolders}" OR NOT source MATCHES "\\.(h|hpp)$")
    continue()
  endif()
  # Only the lines that open or close a scope or head a class matter.
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "[{}]|class|namespace|^[ \t]*:")
  # The brace depth, and the depths at which the namespaces still open began.
  set(depth 0)
  set(namespaceDepths "")
  # A class whose head ended without its base: the base may follow on the
  # next line read (": public Base").
  set(pendingName "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*" "" line "${line}")
    # (A list holding the depth 0 counts as false in if(): its length is asked.)
    list(LENGTH namespaceDepths open)
    set(name "")
    if(line MATCHES "${kClassHead}")
      set(name "${CMAKE_MATCH_1}")
      set(base "${CMAKE_MATCH_2}")
    elseif(pendingName AND line MATCHES "^[ \t]*:[ \t]*public[ \t]+([A-Za-z0-9_:]+)")
      set(name "${pendingName}")
      set(base "${CMAKE_MATCH_1}")
    endif()
    if(NOT line MATCHES "^[ \t]*$")
      set(pendingName "")
    endif()
    if(line MATCHES "^[ \t]*class[ \t]+([A-Za-z_][A-Za-z0-9_]*)[^;{:]*$")
      set(pendingName "${CMAKE_MATCH_1}")
    endif()
    if(name AND open EQUAL 0)
      string(REGEX REPLACE "^.*::" "" base "${base}")
      if(base MATCHES "${kWindowBase}")
        list(APPEND faults "${source} declares the window class ${name} outside a namespace (its program's or subsystem's own)")
      endif()
    endif()
    if(line MATCHES "^[ \t]*(inline[ \t]+)?namespace([ \t]+[A-Za-z0-9_:]+)?[ \t]*{")
      list(APPEND namespaceDepths ${depth})
    endif()
    string(REGEX MATCHALL "{" opens "${line}")
    string(REGEX MATCHALL "}" closes "${line}")
    list(LENGTH opens opened)
    list(LENGTH closes closed)
    math(EXPR depth "${depth} + ${opened} - ${closed}")
    list(LENGTH namespaceDepths open)
    while(open GREATER 0)
      list(GET namespaceDepths -1 last)
      if(depth GREATER last)
        break()
      endif()
      list(POP_BACK namespaceDepths)
      math(EXPR open "${open} - 1")
    endwhile()
  endforeach()
endforeach()

# --- windows keep their widgets private --------------------------------------------

# A window header (a ui folder, core/widgets, core/frame) declares no pointer
# member in a public section of a class: controls are the window's own, tests
# find them by object name and callers ask the window to act. Structs (values
# that hand widgets around) and pointers behind accessors are not members.
# A program's main window header shows no data member publicly at all: its
# state stays private behind accessors. A data member is a declaration ending
# in ";" with no parenthesis before its "=" or "{" (template arguments set
# aside), that does not go on from the line before (a parameter list that
# wraps) and is not a type, alias, friend or constant.
set(kWindowHeaderFolders "(^|/)ui/|^core/widgets/|^core/frame/")
set(kProgramMainWindows "^(core/shell|clerk|watch|crawl)/ui/UnitMain\\.h$")
foreach(source IN LISTS sources)
  if(NOT source MATCHES "${kWindowHeaderFolders}" OR NOT source MATCHES "\\.(h|hpp)$" OR
     source MATCHES "^(tests|bench)/")
    continue()
  endif()
  set(mainWindow FALSE)
  if(source MATCHES "${kProgramMainWindows}")
    set(mainWindow TRUE)
  endif()
  set(continued FALSE)
  file(STRINGS ${SOURCE_DIR}/${source} lines)
  # The brace depth, and for each class still open the depth of its body and
  # whether its current section is public.
  set(depth 0)
  set(classDepths "")
  set(classPublic "")
  set(pendingClass FALSE)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*" "" line "${line}")
    list(LENGTH classDepths open)
    if(open GREATER 0)
      list(GET classDepths -1 body)
      math(EXPR inside "${body} + 1")
      if(depth EQUAL inside)
        if(line MATCHES "^[ \t]*public[ \t]*:")
          list(POP_BACK classPublic)
          list(APPEND classPublic 1)
        elseif(line MATCHES "^[ \t]*(private|protected|signals|Q_SIGNALS)([ \t]+(slots|Q_SLOTS))?[ \t]*:")
          list(POP_BACK classPublic)
          list(APPEND classPublic 0)
        else()
          list(GET classPublic -1 public)
          if(public AND line MATCHES
             "^[ \t]+(const[ \t]+)?([A-Za-z_][A-Za-z0-9_:]*)[ \t]*\\*[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*(=[ \t]*nullptr[ \t]*)?;")
            list(APPEND faults "${source} shows its member ${CMAKE_MATCH_3} publicly (a window's controls are its own)")
          elseif(public AND mainWindow AND NOT continued)
            string(REGEX REPLACE "<[^;]*>" "<>" bare "${line}")
            if(bare MATCHES "^[ \t]+[A-Za-z_][^();=]*[ \t*&]([A-Za-z_][A-Za-z0-9_]*)[ \t]*(=[^;]*|{[^;]*})?;[ \t]*$")
              set(member "${CMAKE_MATCH_1}")
              if(NOT bare MATCHES "^[ \t]*(using|friend|typedef|enum|class|struct|static[ \t]+constexpr)[ \t]")
                list(APPEND faults
                     "${source} shows its data member ${member} publicly (a program's main window keeps its state private)")
              endif()
            endif()
          endif()
        endif()
      endif()
    endif()
    # A class (not a forward declaration) opens on this line or the next ones.
    if(line MATCHES "^[ \t]*class[ \t]+[A-Za-z_][A-Za-z0-9_]*[^;]*$")
      set(pendingClass TRUE)
    endif()
    # Whether the next line goes on with this line's declaration.
    if(line MATCHES "[;{}:][ \t]*$" OR line MATCHES "^[ \t]*(#|Q_[A-Z_]+[ \t]*$)")
      set(continued FALSE)
    elseif(NOT line MATCHES "^[ \t]*$")
      set(continued TRUE)
    endif()
    string(REGEX MATCHALL "{" opens "${line}")
    string(REGEX MATCHALL "}" closes "${line}")
    list(LENGTH opens opened)
    list(LENGTH closes closed)
    if(pendingClass AND opened GREATER 0)
      list(APPEND classDepths ${depth})
      list(APPEND classPublic 0)
      set(pendingClass FALSE)
    endif()
    math(EXPR depth "${depth} + ${opened} - ${closed}")
    list(LENGTH classDepths open)
    while(open GREATER 0)
      list(GET classDepths -1 last)
      if(depth GREATER last)
        break()
      endif()
      list(POP_BACK classDepths)
      list(POP_BACK classPublic)
      math(EXPR open "${open} - 1")
    endwhile()
  endforeach()
endforeach()

# --- every program starts through the one frame ------------------------------------

# A program's main starts through core::runProgram, which brings the safety net
# (a failure escaping a slot becomes a message, not the end of the program).
set(kProgramMains "^(vendbase|clerk|watch|crawl)/main\\.cpp$")
foreach(source IN LISTS sources)
  if(NOT source MATCHES "${kProgramMains}")
    continue()
  endif()
  file(READ ${SOURCE_DIR}/${source} text)
  if(NOT text MATCHES "core::runProgram\\(")
    list(APPEND faults "${source} does not start through core::runProgram (the safety net and the shared start)")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The layout's rules are broken:\n  ${text}")
endif()
message(STATUS "Layout rules hold.")
