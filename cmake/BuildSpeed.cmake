# How the tree builds in reasonable time on a small machine (a clean clone on
# two cores, no compiler cache), applied to every target from this one place so
# that the folders' own CMakeLists.txt stay plain:
# - precompiled headers: the Qt and standard headers nearly every file includes
#   are parsed once per family of targets (logic, windows, tests), not once per
#   file;
# - unity builds: the files of a target are compiled a few at a time in one
#   translation unit, so the headers they share are read once per batch;
# - the everyday build type (Develop) compiles with light optimisation and
#   line-level debug information, and a fast linker links.
# Switch them off to check a file on its own: -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
# (every file must still include what it uses) and -DVB_UNITY_BUILD=OFF.

# ---------------------------------------------------------------------------
# The everyday build type, the one the tests run on: light optimisation and
# line tables only (enough for a backtrace with file and line) compile about
# twice as fast as RelWithDebInfo's -O2 -g, and the tests spend their time in
# Qt and SQLite, which are optimised either way. Like RelWithDebInfo it keeps
# NDEBUG and Qt's QT_NO_DEBUG, so the code runs exactly as before. For a
# debugger session configure with -DCMAKE_BUILD_TYPE=Debug; make bench builds
# Release in a folder of its own.
set(CMAKE_C_FLAGS_DEVELOP "-O1 -g1 -DNDEBUG" CACHE STRING "C flags of the everyday build")
set(CMAKE_CXX_FLAGS_DEVELOP "-O1 -g1 -DNDEBUG" CACHE STRING "C++ flags of the everyday build")
mark_as_advanced(CMAKE_C_FLAGS_DEVELOP CMAKE_CXX_FLAGS_DEVELOP)
# The test suites' own files (and their helpers) are not optimised at all in
# the everyday build: they are mostly gtest's assertions, whose templates cost
# the optimiser more than the rest of the compile, and they run once per check;
# the code they test keeps -O1. Nor do they carry debug information (a tenth
# of their compile): a test that fails says where in its own message, and a
# debugger session takes the Debug build. Their precompiled header is made the
# same way (GCC takes one only when __OPTIMIZE__ agrees).
set(VB_TEST_OPTIMISATION $<$<CONFIG:Develop>:-O0> $<$<CONFIG:Develop>:-g0>)

# The linker: lld, or else gold, links the test programs several times faster
# than the default one; the first of them that is installed is taken.
set(VB_LINKER "" CACHE STRING "Linker to use (lld, gold, bfd); empty: the fastest one installed")
set(vb_linker ${VB_LINKER})
if(NOT vb_linker)
  include(CheckLinkerFlag)
  foreach(candidate IN ITEMS lld gold)
    check_linker_flag(CXX -fuse-ld=${candidate} VB_HAVE_LINKER_${candidate})
    if(VB_HAVE_LINKER_${candidate})
      set(vb_linker ${candidate})
      break()
    endif()
  endforeach()
endif()
if(vb_linker)
  message(STATUS "Linking with ${vb_linker}")
  add_link_options(-fuse-ld=${vb_linker})
endif()

# ---------------------------------------------------------------------------
# moc. It follows every #include of the file it reads, Qt's and the standard
# library's too, only to learn the macros defined there: a header of ours took
# moc two and a half seconds of processor time, nearly all of it in Qt's and
# the standard library's headers, none of which defines anything moc needs
# (Q_OBJECT, signals, Q_PROPERTY, Q_ENUM are its own keywords). moc is given
# the project's include paths only, and reads our headers alone; its output is
# the same, in a twentieth of the time. A wrapper drops the other -I options.
option(VB_MOC_PROJECT_INCLUDES "Give moc the project's include paths only" ON)
if(VB_MOC_PROJECT_INCLUDES)
  get_target_property(VB_MOC_EXECUTABLE Qt6::moc IMPORTED_LOCATION)
  set(VB_MOC_SOURCE_DIR ${CMAKE_SOURCE_DIR})
  set(VB_MOC_BINARY_DIR ${CMAKE_BINARY_DIR})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-project-includes.in ${CMAKE_BINARY_DIR}/moc-project-includes @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

# ---------------------------------------------------------------------------

option(VB_UNITY_BUILD "Compile the files of a target a few at a time in one translation unit" ON)
set(VB_UNITY_BATCH_SIZE 8 CACHE STRING "How many files a unity batch holds")

# ---------------------------------------------------------------------------
# Precompiled headers.
#
# Targets whose compile flags agree share one precompiled header: a small
# donor target per family builds it and the others reuse it (REUSE_FROM).
# GCC takes a precompiled header only when every macro it looked at is defined
# the same way as when it was made; the donors therefore define nothing a
# member lacks (each member links at least what its donor links), and the
# lists hold no header that reads a macro defined per target (QTest reads
# QT_TESTCASE_BUILDDIR, which Qt sets per folder, so it stays out). A header
# that does not fit is not an error: GCC warns (-Winvalid-pch) and parses the
# file without it.

set(VB_PCH_STD
  <algorithm> <array> <chrono> <functional> <map> <memory> <optional> <set>
  <span> <stdexcept> <string> <utility> <vector>)
set(VB_PCH_CORE ${VB_PCH_STD}
  <QByteArray> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash>
  <QList> <QMap> <QObject> <QPointer> <QRegularExpression> <QSaveFile>
  <QScopeGuard> <QSet> <QString> <QStringList> <QStringView> <QTimer> <QVariant>)
set(VB_PCH_WIDGETS ${VB_PCH_CORE}
  <QAction> <QApplication> <QButtonGroup> <QCheckBox> <QComboBox> <QDialog>
  <QFormLayout> <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView>
  <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QPainter> <QPixmap>
  <QPlainTextEdit> <QProgressBar> <QPushButton> <QRadioButton> <QShowEvent>
  <QSpinBox> <QSplitter> <QStyle> <QTabWidget> <QTableView> <QToolBar>
  <QToolButton> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(VB_PCH_TESTS ${VB_PCH_WIDGETS} <gtest/gtest.h> <gmock/gmock.h>)

# ---------------------------------------------------------------------------
# Unity builds.
#
# Files of one target that cannot share a translation unit: each defines, at
# file scope, a helper whose name another file of the same target uses for a
# helper of its own (in an anonymous namespace, or an inline function). They compile on their own; the rest are batched.
# When a batch fails with "redefinition of ..." inside an anonymous namespace,
# add one of the two files named in the message here (or give the helpers
# distinct names). Keep a file here too when two files give one name to
# different overloads: in one translation unit a call could pick the other
# file's overload without a word.
set(VB_UNITY_SKIP
  # the storefront stand-in
  tests/storefront/CommandsBackup.cpp        # counted
  tests/storefront/CommandsServer.cpp        # escapeXml
  tests/storefront/CommandsTerminal.cpp      # escapeXml, toWin1251
  tests/storefront/Multipart.cpp             # lower
  # tests
  tests/core/channel/ChannelLogicTest.cpp    # kName32
  tests/core/shell/BackupWindowTest.cpp      # waitUntilClosed
  tests/core/widgets/DataGridTest.cpp        # PrintTo(const QString &, ...)
  tests/catalog/ui/goods/GoodsCardPagesTest.cpp    # PrintTo(const QString &, ...)
  tests/catalog/ui/goods/GoodsCardTest.cpp    # PrintTo(const QString &, ...)
  tests/catalog/ui/goods/GoodsPageTest.cpp    # PrintTo(const QString &, ...)
  tests/catalog/ui/goods/GoodsSelectTest.cpp    # PrintTo(const QString &, ...)
  tests/catalog/ui/characteristics/InfoManagerTest.cpp    # PrintTo(const QString &, ...)
  tests/catalog/ui/parameters/ParamManagerTest.cpp    # PrintTo(const QString &, ...)
  tests/catalog/ui/characteristics/SetInfoTest.cpp    # PrintTo(const QString &, ...)
  tests/catalog/ui/parameters/SetParamValueTest.cpp  # PrintTo(const QString &, ...)
  bench/CatalogueValues.cpp                  # kCharacteristicGroups, kParameterGroups
  # platform and core
  platform/Zip.cpp                           # label
  core/maintenance/FileOptimisation.cpp      # filesIn
  core/shopdb/ShopOptions.cpp                # K
  # catalog
  catalog/descriptions/BulkDescriptionRun.cpp  # prepared
  catalog/goods/GoodsRecord.cpp              # storedMoney
  catalog/parameters/ParamValues.cpp         # kNameWidth, prepared
  catalog/ui/adverts/UnitAdvertSelect.cpp    # kFolderRole, kIdRole
  catalog/ui/assignment/UnitSetLink.cpp      # kFolderRole, kIdRole
  catalog/ui/bulk/UnitAutoCalc.cpp           # check
  catalog/ui/characteristics/UnitInfoManager.cpp  # kCaption
  catalog/ui/characteristics/UnitInfoSelect.cpp   # kFolderRole, kIdRole, makeTree
  catalog/ui/configurations/UnitConfSelect.cpp    # kFolderRole, kIdRole
  catalog/ui/descriptions/UnitAutoCalcDescriptions.cpp  # check
  catalog/ui/descriptions/UnitDescrMaker.cpp # combo
  catalog/ui/parameters/UnitParamManager.cpp # kCaption, kWindow
  catalog/ui/parameters/UnitSetParamValue.cpp  # kFolderRole, kIdRole, kWindow
  catalog/ui/sections/UnitTopicFilter.cpp    # kIdRole, kLayoutSection, makeTree
  catalog/ui/showcase/UnitShowcaseList.cpp   # column
  # publishing
  publishing/ui/prices/UnitPriceUpdate.cpp   # kScript
  publishing/ui/server/UnitServerSetup.cpp   # kScript
  publishing/ui/templates/UnitTemplateEditor.cpp  # kScript
)

# ---------------------------------------------------------------------------

function(vb_speed_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vb_speed_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every target a target links, directly or through others (imported ones too,
# so that Qt6::WebEngineWidgets brings Qt6::Widgets).
function(vb_speed_link_closure target out)
  set(queue ${target})
  set(seen "")
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current})
      continue()
    endif()
    set(links "")
    if(current STREQUAL target)
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    get_target_property(ilinks ${current} INTERFACE_LINK_LIBRARIES)
    # A dependency's private links ($<LINK_ONLY:...>) bring no headers or
    # definitions to the target, so they do not count.
    foreach(link IN LISTS links ilinks)
      if(link MATCHES "-NOTFOUND$" OR link MATCHES "^\\$<" OR NOT TARGET ${link})
        continue()
      endif()
      vb_speed_real_name(${link} link)
      if(NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(vb_speed_real_name target out)
  get_target_property(real ${target} ALIASED_TARGET)
  if(real)
    set(${out} ${real} PARENT_SCOPE)
  else()
    set(${out} ${target} PARENT_SCOPE)
  endif()
endfunction()

function(vb_speed_pch_donor family links headers)
  set(donor vb_pch_${family})
  set(source ${CMAKE_BINARY_DIR}/pch/${family}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Builds the precompiled header the ${family} targets share.\n")
  endif()
  add_library(${donor} OBJECT ${source})
  target_link_libraries(${donor} PRIVATE ${links})
  set_target_properties(${donor} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_precompile_headers(${donor} PRIVATE ${headers})
endfunction()

# A target with nothing for moc (most test suites and benchmarks) runs no
# automatic moc: it would still scan the files and compile an empty
# mocs_compilation.cpp, which costs as much as loading the precompiled header.
# Automatic moc looks at the target's files and the headers beside its sources.
function(vb_speed_skip_empty_moc target)
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    get_filename_component(base ${path} NAME_WLE)
    get_filename_component(folder ${path} DIRECTORY)
    foreach(file IN ITEMS ${path} ${folder}/${base}.h)
      if(NOT EXISTS ${file} OR IS_DIRECTORY ${file})
        # A generated file: leave moc to decide.
        if(file STREQUAL path)
          return()
        endif()
        continue()
      endif()
      file(STRINGS ${file} hits REGEX "Q_(OBJECT|GADGET|NAMESPACE|PLUGIN_METADATA)" LIMIT_COUNT 1)
      if(hits)
        return()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

function(vb_speed_up_targets)
  vb_speed_collect_targets(${CMAKE_SOURCE_DIR} targets)
  vb_speed_real_name(Qt6::Core qtCore)
  vb_speed_real_name(Qt6::Widgets qtWidgets)
  vb_speed_real_name(GTest::gtest gtest)
  vb_speed_real_name(GTest::gmock gmock)

  set(donors "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    if(NOT sources MATCHES "\\.cpp(;|$)")
      continue()
    endif()

    if(VB_UNITY_BUILD)
      set_target_properties(${target} PROPERTIES
        UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${VB_UNITY_BATCH_SIZE})
      # GCC takes every file but the batch's own for a header and warns when a
      # class there derives from one in an anonymous namespace (every test
      # fixture does); in a batch that says nothing.
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
    endif()

    vb_speed_skip_empty_moc(${target})
    if(VB_MOC_PROJECT_INCLUDES)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc-project-includes)
    endif()

    vb_speed_link_closure(${target} closure)
    if(gtest IN_LIST closure AND qtWidgets IN_LIST closure)
      set(family tests)
    elseif(qtWidgets IN_LIST closure)
      set(family widgets)
    elseif(qtCore IN_LIST closure)
      set(family core)
    else()
      continue()
    endif()
    if(NOT family IN_LIST donors)
      list(APPEND donors ${family})
      if(family STREQUAL "tests")
        vb_speed_pch_donor(tests "Qt6::Widgets;GTest::gtest;GTest::gmock" "${VB_PCH_TESTS}")
        target_compile_options(vb_pch_tests PRIVATE ${VB_TEST_OPTIMISATION})
      elseif(family STREQUAL "widgets")
        vb_speed_pch_donor(widgets "Qt6::Widgets" "${VB_PCH_WIDGETS}")
      else()
        vb_speed_pch_donor(core "Qt6::Core" "${VB_PCH_CORE}")
      endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM vb_pch_${family})
    if(family STREQUAL "tests")
      target_compile_options(${target} PRIVATE ${VB_TEST_OPTIMISATION})
    endif()
  endforeach()

  if(VB_UNITY_BUILD)
    foreach(file IN LISTS VB_UNITY_SKIP)
      set(found FALSE)
      foreach(target IN LISTS targets)
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
          get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
          if(path STREQUAL "${CMAKE_SOURCE_DIR}/${file}")
            set_source_files_properties(${path} TARGET_DIRECTORY ${target}
              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            set(found TRUE)
          endif()
        endforeach()
      endforeach()
      if(NOT found)
        message(AUTHOR_WARNING "cmake/BuildSpeed.cmake keeps ${file} out of unity builds, but no target builds it")
      endif()
    endforeach()
  endif()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vb_speed_up_targets)
