# Hardening as Debian builds its packages: the flags of dpkg-buildflags with every hardening
# feature on (stack protector, _FORTIFY_SOURCE, format checks, full RELRO with immediate
# binding), for the optimized GCC builds the package comes from. Optimization and debug
# information stay with the build type. _FORTIFY_SOURCE needs optimization, so a Debug build
# goes without; the sanitizer build (clang) has its own instrumentation.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(otimizado "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    foreach(tipo CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                                ${DPKG_BUILDFLAGS} --get ${tipo}
                        OUTPUT_VARIABLE valor OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(opcoes UNIX_COMMAND "${valor}")
        list(FILTER opcoes EXCLUDE REGEX "^-(g|O.*|ffile-prefix-map=.*)$")
        foreach(opcao ${opcoes})
            if(tipo STREQUAL "LDFLAGS")
                add_link_options("$<${otimizado}:${opcao}>")
            else()
                add_compile_options("$<${otimizado}:${opcao}>")
            endif()
        endforeach()
    endforeach()
endif()
