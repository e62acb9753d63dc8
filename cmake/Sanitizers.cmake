# Off by default; the README has one command for each that builds and runs the whole suite.
option (WITH_ADDRESS_SANITIZER "Build with AddressSanitizer" OFF)
option (WITH_THREAD_SANITIZER "Build with ThreadSanitizer" OFF)

if (WITH_ADDRESS_SANITIZER AND WITH_THREAD_SANITIZER)
    message (FATAL_ERROR "AddressSanitizer and ThreadSanitizer cannot be combined")
endif()

# What every test program runs with (tests/CMakeLists.txt): any report fails the program that
# made it, apart from the reports inside JUCE itself listed in tests/sanitizers/.
set (BRISKOTANE_SANITIZER_TEST_ENVIRONMENT "")

if (WITH_ADDRESS_SANITIZER)
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options (-fsanitize=address,undefined)
    list (APPEND BRISKOTANE_SANITIZER_TEST_ENVIRONMENT
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/sanitizers/ubsan.supp")
endif()

if (WITH_THREAD_SANITIZER)
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
    list (APPEND BRISKOTANE_SANITIZER_TEST_ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
endif()
