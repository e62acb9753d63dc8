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
        -Wformat=2
        -Wimplicit-fallthrough
        # JUCE's headers compare floats for equality in inline code we instantiate.
        -Wno-float-equal
        -Werror)
endif()

# GCC's -Wdouble-promotion catches float arithmetic that quietly runs in double. Clang's flag of
# the same name also reports every float handed to a double (a JUCE call, a double member), the
# widening that is always exact, so it is left to GCC.
if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options (briskotane_warnings INTERFACE -Wdouble-promotion)
endif()
