# What makes a tree cheap to build, for every target of it, old or new:
#
#   FG_LINKER      auto: mold where it is installed (scripts/setup installs it), else
#                  lld, else the compiler's own linker; or a name for -fuse-ld=<name>;
#                  or "default" for the compiler's own linker.
#   FG_DEBUG_INFO  empty: what the build type gives (RelWithDebInfo and Debug: -g);
#                  "lines": function names and line tables only (-g1, clang's
#                  -gline-tables-only), enough for the stack traces of the sanitizers,
#                  of a crash and of gdb's "bt", at a fraction of the compile and link
#                  time; "none": no debug information.
#   FG_PCH         ON (GCC): every test program of the tree (fg_add_test) reuses
#                  one of two precompiled headers made once per
#                  tree: the whole of QtCore that <QtTest> brings, QtTest's core, the
#                  standard headers and, for tests of widgets, the common widget
#                  headers (see fg_use_precompiled_headers below). The libraries
#                  build without: their files include few headers, and loading a
#                  precompiled header costs them more than it saves (measured).
#                  A target opts out with set_target_properties(<t> PROPERTIES FG_NO_PCH ON).
#                  Clang builds (the fuzz tree) go without.
#   FG_TEST_OPT    "-O0" (default): the optimisation of the test programs' own files;
#                  the libraries they test keep the build type's. Test code compiles in
#                  two thirds of the time at -O0 and runs about as fast (it waits on the
#                  simulated devices, servers and event loops); empty for the build type's.
#                  The test programs' precompiled headers are made with the same option.
#   FG_UNITY       OFF: every source its own translation unit, so an edit recompiles
#                  that file alone (a developer's tree). ON (scripts/test's trees): the
#                  program's libraries (src/, ktupdate/) compile in batches of
#                  FG_UNITY_BATCH sources, each batch one translation unit, which
#                  parses Qt's headers once per batch instead of once per file
#                  (measured: the libraries of a plain tree in a third of the time).
#                  A library opts out with set_target_properties(<t> PROPERTIES FG_NO_UNITY ON).
#
# ccache stays on, in depend mode: the precompiled headers need its "pch_defines,time_macros"
# sloppiness.

include(CheckCXXSourceCompiles)

set(FG_LINKER "auto" CACHE STRING "Linker for -fuse-ld= (auto: mold, else lld, else the default)")
set(FG_DEBUG_INFO "" CACHE STRING "Debug information: empty (the build type's), lines or none")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(fg_pch_default ON)
else()
  set(fg_pch_default OFF)
endif()
option(FG_PCH "Precompiled Qt and standard headers shared by the targets of the tree" ${fg_pch_default})

set(FG_TEST_OPT "-O0" CACHE STRING "Optimisation of the test programs' own files (empty: the build type's)")
option(FG_UNITY "Compile the program's libraries in batches of sources (one translation unit each)" OFF)
set(FG_UNITY_BATCH 8 CACHE STRING "Sources per translation unit when FG_UNITY is on")

# --- linker ---
function(fg_linker_works name out)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${name})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("int main() { return 0; }" FG_LINKER_${name}_WORKS)
  set(${out} ${FG_LINKER_${name}_WORKS} PARENT_SCOPE)
endfunction()

set(fg_linker "")
if(FG_LINKER STREQUAL "auto")
  foreach(candidate mold lld)
    fg_linker_works(${candidate} ok)
    if(ok)
      set(fg_linker ${candidate})
      break()
    endif()
  endforeach()
elseif(NOT FG_LINKER STREQUAL "default" AND NOT FG_LINKER STREQUAL "")
  fg_linker_works(${FG_LINKER} ok)
  if(NOT ok)
    message(FATAL_ERROR "The compiler cannot link with -fuse-ld=${FG_LINKER}")
  endif()
  set(fg_linker ${FG_LINKER})
endif()
if(fg_linker)
  add_link_options(-fuse-ld=${fg_linker})
endif()

# --- debug information ---
# Given after the build type's flags, so it overrides their -g.
if(FG_DEBUG_INFO STREQUAL "lines")
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-gline-tables-only)
  else()
    add_compile_options(-g1)
  endif()
elseif(FG_DEBUG_INFO STREQUAL "none")
  add_compile_options(-g0)
elseif(NOT FG_DEBUG_INFO STREQUAL "")
  message(FATAL_ERROR "FG_DEBUG_INFO must be empty, lines or none")
endif()

# --- ccache ---
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Depend mode: ccache takes the included files from the compiler's own -MD list
  # instead of running the preprocessor a second time on each miss.
  if(FG_PCH)
    set(fg_launcher env CCACHE_DEPEND=1 CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  else()
    set(fg_launcher env CCACHE_DEPEND=1 ${CCACHE_PROGRAM})
  endif()
  set(CMAKE_C_COMPILER_LAUNCHER ${fg_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${fg_launcher})
endif()

# --- precompiled headers ---
# GCC takes a precompiled header only where the compile options and the macros
# defined before it match the ones it was made with: every test is position
# independent (Qt asks for -fPIC) and every target compiles with -pthread
# (_REENTRANT, which the thread library and libpulse bring), so one header serves
# all the tests of its kind.
if(FG_PCH)
  add_compile_options(-pthread)
endif()

# The headers of each kind. Kept to what many files include: a larger header costs
# every file that loads it. Qt's test headers that look at QT_GUI_LIB, QT_WIDGETS_LIB or
# QT_NETWORK_LIB (qtest.h and the event helpers) stay out, so a precompiled header
# fits any mix of Qt modules.
set(FG_PCH_STD_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <functional> <map> <memory> <mutex> <string> <thread> <utility> <vector>)
set(FG_PCH_CORE_HEADERS
  <QObject> <QString> <QStringList> <QByteArray> <QVector> <QList> <QMap> <QHash> <QSet>
  <QVariant> <QDebug> <QFile> <QDir> <QFileInfo> <QTimer> <QCoreApplication> <QPointer>
  <QDateTime> <QTextStream> <QRegularExpression> <QThread> <QUrl> <QTemporaryDir>
  <QStandardPaths> <QProcess> <QTranslator> <QCryptographicHash> <QSettings>)
set(FG_PCH_TEST_HEADERS <QtCore/QtCore> <QtTest/qtestcase.h> <QtTest/qsignalspy.h>)
set(FG_PCH_WIDGETS_HEADERS
  <QWidget> <QLabel> <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QApplication> <QLineEdit>
  <QPainter> <QPushButton> <QKeyEvent> <QMouseEvent> <QTextEdit> <QScrollBar> <QMenu>
  <QHeaderView> <QTabWidget> <QProgressBar> <QColor> <QImage> <QPixmap> <QSpinBox>
  <QComboBox> <QFileDialog> <QTableWidget> <QDialog> <QStyle>)

# Which Qt a target compiles against: 0 none, 1 QtCore (or QtGui without widgets),
# 2 QtWidgets; plus whether Qt's test library is among its usage requirements. Only
# what reaches the compile counts: a static library's private dependencies
# ($<LINK_ONLY:...>) bring no include folders.
function(_fg_qt_usage target level_out test_out)
  get_property(known GLOBAL PROPERTY _FG_QT_USAGE_${target} SET)
  if(known)
    get_property(usage GLOBAL PROPERTY _FG_QT_USAGE_${target})
    list(GET usage 0 level)
    list(GET usage 1 test)
    set(${level_out} ${level} PARENT_SCOPE)
    set(${test_out} ${test} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY _FG_QT_USAGE_${target} 0 0)
  set(level 0)
  set(test 0)
  get_target_property(type ${target} TYPE)
  set(libs)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND libs ${own})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND libs ${iface})
  endif()
  foreach(lib ${libs})
    if(lib MATCHES "^\\$<")
      continue()
    endif()
    if(lib MATCHES "^Qt5::(Widgets|WidgetsPrivate)$")
      set(level 2)
    elseif(lib MATCHES "^Qt5::")
      if(level LESS 1)
        set(level 1)
      endif()
      if(lib STREQUAL "Qt5::Test")
        set(test 1)
      endif()
    elseif(TARGET ${lib})
      get_target_property(imported ${lib} IMPORTED)
      if(NOT imported)
        _fg_qt_usage(${lib} sub_level sub_test)
        if(sub_level GREATER level)
          set(level ${sub_level})
        endif()
        if(sub_test)
          set(test 1)
        endif()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY _FG_QT_USAGE_${target} ${level} ${test})
  set(${level_out} ${level} PARENT_SCOPE)
  set(${test_out} ${test} PARENT_SCOPE)
endfunction()

# One object library per kind of precompiled header, made when a target first needs it.
# It carries only what every user of the header also has: the tree's options, the Qt
# include folders and Qt's build-type definitions, none of the QT_<MODULE>_LIB ones.
function(_fg_pch_host kind out)
  set(host fg_pch_${kind})
  set(${out} ${host} PARENT_SCOPE)
  if(TARGET ${host})
    return()
  endif()
  set(headers ${FG_PCH_STD_HEADERS})
  set(modules)
  if(kind MATCHES "core|test|widgets")
    list(APPEND modules Core)
    list(APPEND headers ${FG_PCH_CORE_HEADERS})
  endif()
  if(kind MATCHES "test")
    list(APPEND modules Test)
    list(APPEND headers ${FG_PCH_TEST_HEADERS})
  endif()
  if(kind MATCHES "widgets")
    list(APPEND modules Gui Widgets)
    list(APPEND headers ${FG_PCH_WIDGETS_HEADERS})
  endif()
  set(source ${CMAKE_BINARY_DIR}/fg_pch/${kind}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own translation unit.\n")
  add_library(${host} OBJECT ${source})
  set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  target_compile_options(${host} PRIVATE -fPIC ${FG_TEST_OPT})
  foreach(m ${modules})
    get_target_property(dirs Qt5::${m} INTERFACE_INCLUDE_DIRECTORIES)
    target_include_directories(${host} SYSTEM PRIVATE ${dirs})
    get_target_property(defs Qt5::${m} INTERFACE_COMPILE_DEFINITIONS)
    if(defs)
      list(FILTER defs EXCLUDE REGEX "^QT_[A-Z]+_LIB$")
      target_compile_definitions(${host} PRIVATE ${defs})
    endif()
  endforeach()
  target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

function(_fg_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _fg_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level CMakeLists.txt, when every target exists.
function(fg_use_precompiled_headers)
  if(NOT FG_PCH)
    return()
  endif()
  _fg_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    if(t MATCHES "^fg_pch_")
      continue()
    endif()
    # Only the test programs: the header is made with their options (FG_TEST_OPT).
    get_target_property(test_program ${t} FG_TEST_PROGRAM)
    if(NOT test_program)
      continue()
    endif()
    get_target_property(skip ${t} FG_NO_PCH)
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(skip OR own OR reuse)
      continue()
    endif()
    _fg_qt_usage(${t} level test)
    if(NOT test)
      continue()
    elseif(level EQUAL 2)
      set(kind testwidgets)
    else()
      set(kind test)
    endif()
    # What the target's own files need: a target of generated sources only (compiled
    # resources) gains nothing, and AUTOMOC's mocs_compilation.cpp is empty unless one
    # of the target's headers (listed, or beside a source of the same name) declares
    # a Qt object; loading the header for an empty file would cost more than it saves.
    get_target_property(srcdir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    set(written 0)
    set(moc_headers 0)
    foreach(src ${sources})
      if(src MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path ${src} ABSOLUTE BASE_DIR ${srcdir})
      if(NOT path MATCHES "\\.(cpp|cc|cxx|h|hpp)$" OR NOT EXISTS ${path})
        continue()
      endif()
      if(path MATCHES "\\.(cpp|cc|cxx)$")
        set(written 1)
        string(REGEX REPLACE "\\.[a-z]+$" ".h" path ${path})
        if(NOT EXISTS ${path})
          continue()
        endif()
      endif()
      file(STRINGS ${path} qt_objects REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(qt_objects)
        set(moc_headers 1)
      endif()
    endforeach()
    if(NOT written)
      continue()
    endif()
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc AND NOT moc_headers)
      get_target_property(autogen_dir ${t} AUTOGEN_BUILD_DIR)
      if(NOT autogen_dir)
        get_target_property(bindir ${t} BINARY_DIR)
        set(autogen_dir ${bindir}/${t}_autogen)
      endif()
      set_source_files_properties(${autogen_dir}/mocs_compilation.cpp TARGET_DIRECTORY ${t}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    _fg_pch_host(${kind} host)
    target_precompile_headers(${t} REUSE_FROM ${host})
  endforeach()
endfunction()

# Called once at the end of the top-level CMakeLists.txt, when every target exists.
# Names at file scope must then differ between the sources of one library, as they
# would in one file.
function(fg_use_unity_builds)
  if(NOT FG_UNITY)
    return()
  endif()
  foreach(dir ${FG_FOLDERS})
    if(NOT dir MATCHES "^(src/|ktupdate$)" OR NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      continue()
    endif()
    _fg_targets_below(${CMAKE_SOURCE_DIR}/${dir} targets)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      get_target_property(skip ${t} FG_NO_UNITY)
      if(type STREQUAL "STATIC_LIBRARY" AND NOT skip)
        set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${FG_UNITY_BATCH})
      endif()
    endforeach()
  endforeach()
endfunction()
