# JUCE 7.0.5's VST3 wrapper on Linux keeps one entry per open editor for the host's run loop in a
# std::multiset, and when an editor closes it erases by value, which drops the entries of every
# other open editor that shares that loop (JUCE's own host lends all windows one loop). The
# plug-in's message loop then stops while its other windows stay open: no input, no timers, and no
# latency reaches the host. The wrapper is compiled from a copy with that one erase mended.
set (wrapper_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set (mended_dir "${CMAKE_BINARY_DIR}/juce_mended/juce_audio_plugin_client")

file (READ "${wrapper_dir}/VST3/juce_VST3_Wrapper.cpp" wrapper_text)
set (erase_all "hostRunLoops.erase (runLoop);")
set (erase_one "if (auto it = hostRunLoops.find (runLoop); it != hostRunLoops.end()) hostRunLoops.erase (it);")
string (FIND "${wrapper_text}" "${erase_all}" erase_at)

if (erase_at EQUAL -1)
    message (FATAL_ERROR "The VST3 wrapper in ${wrapper_dir} no longer has the erase this build mends; check it and drop ${CMAKE_CURRENT_LIST_FILE}.")
endif()

string (REPLACE "${erase_all}" "${erase_one}" wrapper_text "${wrapper_text}")
# Written through a scratch file and copied only when it differs, so a new configure does not
# rebuild the wrapper.
file (WRITE "${mended_dir}/scratch/juce_VST3_Wrapper.cpp" "${wrapper_text}")
configure_file ("${mended_dir}/scratch/juce_VST3_Wrapper.cpp" "${mended_dir}/VST3/juce_VST3_Wrapper.cpp" COPYONLY)
file (WRITE "${mended_dir}/scratch/juce_audio_plugin_client_VST3.cpp" "#include \"VST3/juce_VST3_Wrapper.cpp\"\n")
configure_file ("${mended_dir}/scratch/juce_audio_plugin_client_VST3.cpp" "${mended_dir}/juce_audio_plugin_client_VST3.cpp" COPYONLY)

get_target_property (wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list (TRANSFORM wrapper_sources REPLACE ".*/juce_audio_plugin_client_VST3\\.cpp$" "${mended_dir}/juce_audio_plugin_client_VST3.cpp")
set_property (TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${wrapper_sources}")

# The copy's own includes ("../utility/...") still find the originals beside the wrapper.
target_include_directories (juce_audio_plugin_client_VST3 INTERFACE "${wrapper_dir}/VST3")
