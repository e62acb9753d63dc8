# The one place where JUCE 7.0.5 is mended: its VST3 wrapper, and the message thread lock that the
# wrapper takes from the host's threads. Each is compiled from a copy made here at configure time;
# each mend replaces one exact piece of JUCE's text, and the configure stops when that text is not
# there (a newer JUCE) or is there more than once, so a mend is never silently lost or misapplied.
#
# 1. Run loop (juce_VST3_Wrapper.cpp). On Linux the wrapper keeps one entry per open editor for the
#    host's run loop in a std::multiset, and when an editor closes it erases by value, which drops
#    the entries of every other open editor that shares that loop (JUCE's own host lends all windows
#    one loop). The plug-in's message loop then stops while its other windows stay open: no input,
#    no timers, and no latency reaches the host. The copy erases one entry.
#
# 2. Channel mapping (juce_VST3Common.h). Every process call copies the input bus's
#    DynamicChannelMapping, which holds a std::vector: one new and one delete on the host's audio
#    thread per bus per block. The copy takes it by reference, as the output side already does.
#    Only the wrapper includes the mended header; JUCE's own VST3 hosting, compiled into the same
#    module, includes the original but never uses the client-side buffer mapper that changes.
#
# 3. Restart from inside setComponentState (juce_VST3_Wrapper.cpp). The edit controller's
#    setComponentState calls the host's restartComponent (kParamValuesChanged) before it returns.
#    A host that holds a lock across setComponentState and takes it again in restartComponent
#    waits for itself forever: Ardour 7.3 (Debian 12) freezes when it loads one of its own
#    presets of the plug-in. The copy posts that restart to the message thread on every thread
#    (vst3_wrapper/PostedComponentRestart.h), since JUCE's own restarter calls at once on the
#    message thread, which the host's thread becomes while the plug-in's window is open.
#    setComponentHandler, and terminate through it before anything else, drop or swap the handler
#    only while no posted restart is being delivered, so a restart still pending when the host
#    lets go of the controller is dropped, never sent to a released handler or a freed controller.
#    setComponentState also reports success (JUCE's answers the SDK base's kNotImplemented, though
#    the values are synced): a host that re-reads every value itself when the call succeeds, and
#    otherwise waits for the restart, keeps its old values meanwhile and writes a value it changed
#    itself back over the state's (Ardour 7.3: a loaded preset does not take, or shows as modified).
#
# 4. Message thread lock (juce_events, messages/juce_MessageManager.cpp). A thread that takes
#    MessageManagerLock (the wrapper's connect and disconnect, from the host's thread) posts a
#    message and waits until the message thread raises a flag and signals an event, both members
#    of the lock on that thread's stack. It can see the flag before the message thread has
#    finished signalling, return, and destroy the lock and its event while the message thread
#    still uses them (ThreadSanitizer reported it in disconnect). The message thread signals
#    inside the blocking message's critical section, so the copy has the waiting thread take that
#    critical section once before it goes on: by then the signal has returned.
set (mended_root "${CMAKE_BINARY_DIR}/juce_mended")
set (wrapper_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set (mended_dir "${mended_root}/juce_audio_plugin_client")

# Replaces the exact text `found` in `text_var` with `replacement`, stopping the configure when
# `source` no longer holds it, or holds it more than once (string (REPLACE) would mend every copy,
# including ones the mend was never meant for). (One pair a call: the texts hold semicolons, which
# a list would split.)
function (briskotane_mend_text text_var source found replacement)
    string (FIND "${${text_var}}" "${found}" found_at)
    string (FIND "${${text_var}}" "${found}" last_found_at REVERSE)

    if (found_at EQUAL -1)
        message (FATAL_ERROR "${source} no longer holds \"${found}\", which this build mends; "
                             "check whether the JUCE in ${JUCE_MODULES_DIR} still needs the mend, and update or drop it in ${CMAKE_CURRENT_FUNCTION_LIST_FILE}.")
    endif()

    if (NOT found_at EQUAL last_found_at)
        message (FATAL_ERROR "${source} holds \"${found}\" more than once, so this build cannot tell which one to mend; "
                             "make the searched text in ${CMAKE_CURRENT_FUNCTION_LIST_FILE} longer until it is unique.")
    endif()

    string (REPLACE "${found}" "${replacement}" text "${${text_var}}")
    set (${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Written through a scratch file and copied only when it differs, so a new configure does not
# rebuild the wrapper.
function (briskotane_write_mended path text)
    get_filename_component (name "${path}" NAME)
    file (WRITE "${mended_root}/scratch/${name}" "${text}")
    configure_file ("${mended_root}/scratch/${name}" "${path}" COPYONLY)
endfunction()

set (common_header "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
file (READ "${common_header}" common_text)
briskotane_mend_text (common_text "${common_header}"
    "const auto mapping = map[busIndex];"
    "const auto& mapping = map[busIndex];")
# Beside the mended wrapper, as the module's own layout has it: the wrapper's quoted include below
# finds this copy.
briskotane_write_mended ("${mended_root}/juce_audio_processors/format_types/juce_VST3Common.h" "${common_text}")

set (wrapper_source "${wrapper_dir}/VST3/juce_VST3_Wrapper.cpp")
file (READ "${wrapper_source}" wrapper_text)
briskotane_mend_text (wrapper_text "${wrapper_source}"
    "hostRunLoops.erase (runLoop);"
    "if (auto it = hostRunLoops.find (runLoop); it != hostRunLoops.end()) hostRunLoops.erase (it);")
briskotane_mend_text (wrapper_text "${wrapper_source}"
    "#include <juce_audio_processors/format_types/juce_VST3Common.h>"
    "#include \"../../juce_audio_processors/format_types/juce_VST3Common.h\"\n#include \"PostedComponentRestart.h\"")
briskotane_mend_text (wrapper_text "${wrapper_source}"
    [=[        if (auto* handler = getComponentHandler())
            handler->restartComponent (Vst::kParamValuesChanged);

        return Vst::EditController::setComponentState (stream);
    }
]=]
    [=[        postedRestart.restart (Vst::kParamValuesChanged);

        // The controller's values are the processor's by now: the call did what it was asked.
        // A host that re-reads the values itself when this succeeds has them before it returns.
        return kResultOk;
    }

    tresult PLUGIN_API setComponentHandler (Vst::IComponentHandler* handler) override
    {
        return postedRestart.withDeliveryHeldBack ([&] { return EditController::setComponentHandler (handler); });
    }
]=])
# The handler goes first, through the override above, before terminate clears the controller's
# processor: a restart being delivered never meets a half-terminated controller. Not terminate as
# a whole under the lock: it also disconnects the component, which waits for the message thread
# to be idle.
briskotane_mend_text (wrapper_text "${wrapper_source}"
    [=[    tresult PLUGIN_API terminate() override
    {
        if (auto* pluginInstance = getPluginInstance())
            pluginInstance->removeListener (this);
]=]
    [=[    tresult PLUGIN_API terminate() override
    {
        setComponentHandler (nullptr);

        if (auto* pluginInstance = getPluginInstance())
            pluginInstance->removeListener (this);
]=])
briskotane_mend_text (wrapper_text "${wrapper_source}"
    "    ComponentRestarter componentRestarter { *this };"
    "    ComponentRestarter componentRestarter { *this };\n    PostedComponentRestart postedRestart { *this };")
configure_file ("${CMAKE_CURRENT_LIST_DIR}/vst3_wrapper/PostedComponentRestart.h" "${mended_dir}/VST3/PostedComponentRestart.h" COPYONLY)
briskotane_write_mended ("${mended_dir}/VST3/juce_VST3_Wrapper.cpp" "${wrapper_text}")
briskotane_write_mended ("${mended_dir}/juce_audio_plugin_client_VST3.cpp" "#include \"VST3/juce_VST3_Wrapper.cpp\"\n")

get_target_property (wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list (TRANSFORM wrapper_sources REPLACE ".*/juce_audio_plugin_client_VST3\\.cpp$" "${mended_dir}/juce_audio_plugin_client_VST3.cpp")
set_property (TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${wrapper_sources}")

# The copy's own includes ("../utility/...") still find the originals beside the wrapper.
target_include_directories (juce_audio_plugin_client_VST3 INTERFACE "${wrapper_dir}/VST3")

# The lock's mend: the module's one source file is copied beside a mended copy of the one file it
# includes that changes. Its other includes point at the originals.
set (events_dir "${JUCE_MODULES_DIR}/juce_events")
set (message_manager_source "${events_dir}/messages/juce_MessageManager.cpp")
file (READ "${message_manager_source}" message_manager_text)
briskotane_mend_text (message_manager_text "${message_manager_source}"
    [=[        while (abortWait.get() == 0)
            lockedEvent.wait (-1);

        abortWait.set (0);
]=]
    [=[        while (abortWait.get() == 0)
            lockedEvent.wait (-1);

        // The message thread raises the flag and signals lockedEvent inside the blocking
        // message's critical section: once this thread has held it too, that signal has
        // returned, and the caller may destroy this lock as soon as it lets go of it.
        {
            const ScopedLock signalled (blockingMessage->ownerCriticalSection);
        }

        abortWait.set (0);
]=])
briskotane_write_mended ("${mended_root}/juce_events/messages/juce_MessageManager.cpp" "${message_manager_text}")

file (READ "${events_dir}/juce_events.cpp" events_module_text)
string (REPLACE "#include \"" "#include \"${events_dir}/" events_module_text "${events_module_text}")
briskotane_mend_text (events_module_text "${events_dir}/juce_events.cpp"
    "#include \"${events_dir}/messages/juce_MessageManager.cpp\""
    "#include \"messages/juce_MessageManager.cpp\"")
briskotane_write_mended ("${mended_root}/juce_events/juce_events.cpp" "${events_module_text}")

get_target_property (events_sources juce_events INTERFACE_SOURCES)
list (TRANSFORM events_sources REPLACE ".*/juce_events/juce_events\\.cpp$" "${mended_root}/juce_events/juce_events.cpp")
set_property (TARGET juce_events PROPERTY INTERFACE_SOURCES "${events_sources}")
