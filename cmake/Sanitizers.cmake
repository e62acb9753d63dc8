# Off by default; the stress tests are worth running under each of these now and then.
option (WITH_ADDRESS_SANITIZER "Build with AddressSanitizer" OFF)
option (WITH_THREAD_SANITIZER "Build with ThreadSanitizer" OFF)

if (WITH_ADDRESS_SANITIZER AND WITH_THREAD_SANITIZER)
    message (FATAL_ERROR "AddressSanitizer and ThreadSanitizer cannot be combined")
endif()

if (WITH_ADDRESS_SANITIZER)
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options (-fsanitize=address,undefined)
endif()

if (WITH_THREAD_SANITIZER)
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
endif()
