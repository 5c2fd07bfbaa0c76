# WebAssembly with Debian's emscripten (package emscripten), whose own
# toolchain file this wraps. The programs it links (titration-calc and the
# tests) run under node: ctest runs them through CMAKE_CROSSCOMPILING_EMULATOR,
# they read and write the real file system and standard streams, and their
# exit status is main's. The page's module in web/ links for the browser
# instead and says so on its own link line.
#
# Use: NODE_PATH=/usr/share/nodejs cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/emscripten.cmake
#        -DTITRATION_WINDOW=OFF ...
# (emscripten's tools need NODE_PATH when node is not Debian's own.)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Wasm's own exception handling: node 18+ and current Chromium run it, and
# it is about twice as fast as the JavaScript-based kind.
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
# Node from 18 on refuses to compile a module this size asynchronously
# before main runs, so the programs compile theirs at once.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0")
