# Helpers shared by the folders' CMakeLists.

# projeto_fontes(VAR EXCLUI...): every .cpp of the current folder and its sub-folders, less the
# sub-folders named in EXCLUI (those are targets of their own).
function(projeto_fontes var)
    file(GLOB_RECURSE fontes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(sub ${ARGN})
        list(FILTER fontes EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
    endforeach()
    set(${var} ${fontes} PARENT_SCOPE)
endfunction()

# projeto_biblioteca(NOME [DEPENDE alvo...] [EXCLUI sub-pasta...]): one static library from the
# folder's sources, includes rooted at src/.
function(projeto_biblioteca nome)
    cmake_parse_arguments(ARG "" "" "DEPENDE;EXCLUI" ${ARGN})
    projeto_fontes(fontes ${ARG_EXCLUI})
    add_library(${nome} STATIC ${fontes})
    target_include_directories(${nome} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${nome} PUBLIC ${ARG_DEPENDE})
endfunction()

# projeto_testes(NOME [DEPENDE alvo...] [EXCLUI sub-pasta...]): one GoogleTest executable from
# the folder's sources, registered with CTest.
function(projeto_testes nome)
    cmake_parse_arguments(ARG "" "" "DEPENDE;EXCLUI" ${ARGN})
    projeto_fontes(fontes ${ARG_EXCLUI})
    add_executable(${nome} ${fontes})
    target_include_directories(${nome} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${nome} PRIVATE ${ARG_DEPENDE} GTest::gtest GTest::gmock GTest::gtest_main)
    # A home of the suite's own, without the caller's state folder: nothing a test runs keeps
    # anything in the developer's home. (One value per property: the discovery splits lists.)
    set(casa ${CMAKE_BINARY_DIR}/casa-testes)
    file(MAKE_DIRECTORY ${casa})
    gtest_discover_tests(${nome} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
                         ENVIRONMENT "HOME=${casa}" ENVIRONMENT_MODIFICATION "XDG_STATE_HOME=unset:")
endfunction()

# projeto_subpastas([pasta...]): add_subdirectory for each named sub-folder of the current folder,
# in the order given; with no names, every sub-folder that has a CMakeLists.txt, in name order.
function(projeto_subpastas)
    set(pastas ${ARGN})
    if(NOT pastas)
        file(GLOB listas RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
             ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
        foreach(lista ${listas})
            get_filename_component(pasta ${lista} DIRECTORY)
            list(APPEND pastas ${pasta})
        endforeach()
        list(SORT pastas)
    endif()
    foreach(pasta ${pastas})
        add_subdirectory(${pasta})
    endforeach()
endfunction()
