include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] VZ_COMPILER_HAS_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT VZ_COMPILER_HAS_LIBFUZZER)
  message(FATAL_ERROR "VISUALIZER_FUZZ needs a compiler with -fsanitize=fuzzer (configure with CXX=clang++)")
endif()
# vptr checks are left out: Qt and OpenCV are not built with them and would be reported falsely.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-fsanitize=fuzzer-no-link,address,undefined;-fno-sanitize=vptr;-fno-sanitize-recover=undefined;-fno-omit-frame-pointer;-g>")
add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
