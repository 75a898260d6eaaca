# libFuzzer targets, built only with -DKS_FUZZ=ON (clang). Each target is
# named fuzz_<what> and keeps its seed corpus in corpus/fuzz_<what>.
function(ks_fuzz)
	cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
	add_executable(${F_NAME} ${F_SOURCES})
	target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
	target_include_directories(${F_NAME} PRIVATE
		${PROJECT_SOURCE_DIR}/platform)
	target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
endfunction()

include(fuzz/message.cmake)
include(fuzz/language.cmake)
include(fuzz/frames.cmake)
include(fuzz/drag.cmake)
include(fuzz/attributes.cmake)
include(fuzz/deskbar.cmake)
