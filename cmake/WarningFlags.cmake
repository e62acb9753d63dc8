# Warnings for the project's own code only; JUCE's sources are compiled without them.
add_library (briskotane_warnings INTERFACE)

if (CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options (briskotane_warnings INTERFACE
        -Wall
        -Wextra
        -Wshadow
        -Wnon-virtual-dtor
        -Woverloaded-virtual
        -Wcast-align
        -Wunused
        -Wdouble-promotion
        -Wformat=2
        -Wimplicit-fallthrough
        # JUCE's headers compare floats for equality in inline code we instantiate.
        -Wno-float-equal
        -Werror)
endif()
