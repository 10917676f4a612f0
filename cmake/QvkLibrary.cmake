# qvk_add_library(NAME DIR dir LIBS ...): a static library of every source, header and form in DIR.
# New files in the folder are picked up without editing any CMake file.
function(qvk_add_library NAME)
    cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
    file(GLOB _sources CONFIGURE_DEPENDS
        ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.ui)
    list(FILTER _sources INCLUDE REGEX "\\.cpp$")
    if(NOT _sources)
        # A layer that has no code yet.
        add_library(${NAME} INTERFACE)
        target_include_directories(${NAME} INTERFACE ${ARG_DIR})
        target_link_libraries(${NAME} INTERFACE ${ARG_LIBS})
        return()
    endif()
    file(GLOB _sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.ui)
    add_library(${NAME} STATIC ${_sources})
    target_include_directories(${NAME} PUBLIC ${ARG_DIR})
    target_link_libraries(${NAME} PUBLIC ${ARG_LIBS})
    set_target_properties(${NAME} PROPERTIES AUTOUIC_SEARCH_PATHS ${ARG_DIR})
endfunction()
