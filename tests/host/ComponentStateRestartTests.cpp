// Drives the built module through the VST3 interfaces themselves, as a DAW's own host code does
// rather than through JUCE's VST3 host: the component and the edit controller from the module's
// factory, with a component handler and a window frame of the test's own. What it watches is when
// the edit controller calls the host back while the host restores a state into it. A host that
// holds a lock of its own across setComponentState, and takes it again in restartComponent (as
// Debian 12's Ardour 7.3 does when it loads one of its own presets), waits for itself forever if
// that call comes from inside. A host that re-reads the values itself only when the call
// succeeds (Ardour 7.3 again) keeps its old ones until the restart arrives, and meanwhile writes a
// value it changed itself back over the state's.

#include "kit/KitTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <dlfcn.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
    using namespace Steinberg;

    // Before JUCE starts: the plug-in's window needs the window-manager atoms a bare Xvfb lacks.
    [[maybe_unused]] const bool windowManagerAtomsReady = (KitTestSupport::createWindowManagerAtoms(), true);

    // What travels through the plug-in's message thread is polled; on a loaded machine that
    // thread can lag, and each poll ends as soon as the value arrives.
    constexpr int messageThreadTimeoutMs = 15000;

    // Reference counting and queryInterface for the host's own objects. The test owns them; the
    // count says how many references the plug-in still holds. (VST3's interfaces have no virtual
    // destructor by design: nothing ever deletes through them.)
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")
    template <typename... Interfaces>
    struct HostObject : Interfaces...
    {
        virtual ~HostObject() = default;

        tresult PLUGIN_API queryInterface (const TUID requested, void** obj) override
        {
            const auto offer = [&] (auto* asInterface)
            {
                if (! FUnknownPrivate::iidEqual (requested, std::remove_pointer_t<decltype (asInterface)>::iid))
                    return false;

                *obj = asInterface;
                addRef();
                return true;
            };

            if ((offer (static_cast<Interfaces*> (this)) || ...))
                return kResultOk;

            if (FUnknownPrivate::iidEqual (requested, FUnknown::iid))
            {
                *obj = static_cast<FUnknown*> (static_cast<std::tuple_element_t<0, std::tuple<Interfaces...>>*> (this));
                addRef();
                return kResultOk;
            }

            *obj = nullptr;
            return kNoInterface;
        }

        uint32 PLUGIN_API addRef() override { return ++references; }
        uint32 PLUGIN_API release() override { return --references; }

        // References held by anyone but the test.
        uint32 referencesHeldElsewhere() const { return references.load() - 1; }

    private:
        std::atomic<uint32> references { 1 };
    };
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    // The host's component handler. Records each restart the plug-in asks for, on which thread,
    // and whether that thread was inside setComponentState at the time, where a host's own lock
    // would make it wait for itself.
    struct RecordingHandler : HostObject<Vst::IComponentHandler>
    {
        struct Restart
        {
            int32 flags;
            std::thread::id thread;
            bool insideSetComponentState;
            bool afterRelease; // the plug-in had let go of the handler before the call ended
        };

        tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
        tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
        tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }

        tresult PLUGIN_API restartComponent (int32 flags) override
        {
            const auto thread = std::this_thread::get_id();
            const auto inside = thread == currentLoadingThread();

            if (lingering)
            {
                // A slow host's restart: still running when the test begins to let go of the
                // controller, and a while after.
                delivering = true;

                for (int waited = 0; ! releaseBegun && waited < messageThreadTimeoutMs; ++waited)
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));

                std::this_thread::sleep_for (std::chrono::milliseconds (50));
            }

            // The plug-in holds a reference to the handler for as long as it may call it.
            const auto afterRelease = referencesHeldElsewhere() == 0;
            const std::scoped_lock lock (mutex);
            restarts.push_back ({ flags, thread, inside, afterRelease });
            return kResultOk;
        }

        // Makes every restartComponent linger until releaseBegins, then return a little later.
        void linger() { lingering = true; }
        bool isDelivering() const { return delivering; }
        void releaseBegins() { releaseBegun = true; }

        // Runs the host's setComponentState as the thread that holds the host's lock.
        tresult loadInto (Vst::IEditController& controller, IBStream& stream)
        {
            stream.seek (0, IBStream::kIBSeekSet, nullptr);
            setLoadingThread (std::this_thread::get_id());
            const auto result = controller.setComponentState (&stream);
            setLoadingThread ({});
            return result;
        }

        std::vector<Restart> recorded() const
        {
            const std::scoped_lock lock (mutex);
            return restarts;
        }

        int count (int32 flag) const
        {
            int n = 0;

            for (const auto& r : recorded())
                n += (r.flags & flag) != 0 ? 1 : 0;

            return n;
        }

    private:
        void setLoadingThread (std::thread::id thread)
        {
            const std::scoped_lock lock (mutex);
            loadingThread = thread;
        }

        std::thread::id currentLoadingThread() const
        {
            const std::scoped_lock lock (mutex);
            return loadingThread;
        }

        mutable std::mutex mutex;
        std::vector<Restart> restarts;
        std::thread::id loadingThread;
        std::atomic<bool> lingering { false }, delivering { false }, releaseBegun { false };
    };

    // The host's frame for the plug-in's window, offering its run loop as Ardour's does: the
    // plug-in registers its file descriptors here, and from then on the thread that pumps this
    // loop is the plug-in's message thread.
    struct RunLoopFrame : HostObject<IPlugFrame, Linux::IRunLoop>
    {
        tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
        {
            return view != nullptr ? view->onSize (newSize) : kInvalidArgument;
        }

        tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
        {
            handlers.push_back ({ handler, fd });
            return kResultOk;
        }

        tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
        {
            std::erase_if (handlers, [&] (const auto& h) { return h.handler == handler; });
            return kResultOk;
        }

        tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
        {
            timers.push_back ({ handler, std::chrono::milliseconds (ms), Clock::now() + std::chrono::milliseconds (ms) });
            return kResultOk;
        }

        tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
        {
            std::erase_if (timers, [&] (const auto& t) { return t.handler == handler; });
            return kResultOk;
        }

        // One turn of the loop: waits up to waitMs for a descriptor, runs the handlers of those
        // that are ready, then the timers that are due.
        void runOnce (int waitMs)
        {
            std::vector<pollfd> fds;

            for (const auto& h : handlers)
                fds.push_back ({ h.fd, POLLIN, 0 });

            if (fds.empty())
                std::this_thread::sleep_for (std::chrono::milliseconds (waitMs));
            else if (poll (fds.data(), fds.size(), waitMs) > 0)
                for (const auto& fd : fds)
                    if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                        if (auto* handler = handlerFor (fd.fd)) // a handler may have gone meanwhile
                            handler->onFDIsSet (fd.fd);

            const auto now = Clock::now();

            for (std::size_t i = 0; i < timers.size(); ++i)
            {
                if (timers[i].due > now)
                    continue;

                timers[i].due = now + timers[i].interval;
                timers[i].handler->onTimer();
            }
        }

        bool hasHandlers() const { return ! handlers.empty(); }

    private:
        using Clock = std::chrono::steady_clock;

        Linux::IEventHandler* handlerFor (int fd) const
        {
            for (const auto& h : handlers)
                if (h.fd == fd)
                    return h.handler;

            return nullptr;
        }

        struct Handler
        {
            Linux::IEventHandler* handler;
            int fd;
        };

        struct Timer
        {
            Linux::ITimerHandler* handler;
            Clock::duration interval;
            Clock::time_point due;
        };

        std::vector<Handler> handlers;
        std::vector<Timer> timers;
    };

    // The module as a host loads it: the shared library, its entry, its factory.
    class Vst3Module
    {
    public:
        Vst3Module()
        {
            const auto binary = juce::File (BRISKOTANE_VST3_MODULE_DIR).getChildFile ("BRISKOTANE.so");
            library = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

            if (library == nullptr)
                return;

            using Entry = bool (*) (void*);
            using GetFactory = IPluginFactory* (*) ();
            const auto entry = reinterpret_cast<Entry> (dlsym (library, "ModuleEntry"));
            const auto getFactory = reinterpret_cast<GetFactory> (dlsym (library, "GetPluginFactory"));
            entered = entry != nullptr && entry (library);

            if (entered && getFactory != nullptr)
                factory = owned (getFactory());
        }

        ~Vst3Module()
        {
            factory = nullptr;

            if (entered)
            {
                if (const auto exit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
                    exit();
            }

            if (library != nullptr)
                dlclose (library);
        }

        Vst3Module (const Vst3Module&) = delete;
        Vst3Module& operator= (const Vst3Module&) = delete;

        IPluginFactory* getFactory() const { return factory.get(); }

    private:
        void* library = nullptr;
        bool entered = false;
        IPtr<IPluginFactory> factory;
    };

    // Orders in which hosts let go of an instance. Disconnecting first is Steinberg's order; there
    // JUCE's component waits for the plug-in's message thread to be idle before it lets go of the
    // controller. Hosts also clear the handler, or terminate the controller, before that.
    enum class Teardown
    {
        disconnectFirst,
        handlerFirst,
        terminateFirst
    };

    constexpr Teardown teardowns[] = { Teardown::disconnectFirst, Teardown::handlerFirst, Teardown::terminateFirst };

    const char* nameOf (Teardown order)
    {
        switch (order)
        {
            case Teardown::disconnectFirst: return "disconnect first";
            case Teardown::handlerFirst:    return "handler cleared first";
            case Teardown::terminateFirst:  return "terminate first";
        }

        return "";
    }

    // One instance as a host holds it: component and edit controller created, initialised and
    // connected, the controller given the host's handler.
    struct Instance
    {
        Instance (IPluginFactory& factory, FUnknown* host, RecordingHandler& handlerIn)
            : handler (handlerIn)
        {
            for (int32 i = 0; i < factory.countClasses() && component == nullptr; ++i)
            {
                PClassInfo info;

                if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                    factory.createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
            }

            if (component == nullptr || component->initialize (host) != kResultOk)
                return;

            TUID controllerClass;

            if (component->getControllerClassId (controllerClass) != kResultOk
                || factory.createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk
                || controller->initialize (host) != kResultOk)
                return;

            componentPoint = FUnknownPtr<Vst::IConnectionPoint> (component);
            controllerPoint = FUnknownPtr<Vst::IConnectionPoint> (controller);

            if (componentPoint == nullptr || controllerPoint == nullptr)
                return;

            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
            controller->setComponentHandler (&handler);
            ready = true;
        }

        ~Instance() { release (Teardown::disconnectFirst); }

        Instance (const Instance&) = delete;
        Instance& operator= (const Instance&) = delete;

        // Lets go of the instance as a host does when the user removes it.
        void release (Teardown order)
        {
            if (controller != nullptr && order == Teardown::handlerFirst)
                controller->setComponentHandler (nullptr);

            if (order != Teardown::terminateFirst)
                disconnect();

            if (controller != nullptr)
                controller->terminate();

            disconnect();

            if (controller != nullptr)
            {
                controller->release();
                controller = nullptr;
            }

            if (component != nullptr)
            {
                component->terminate();
                component->release();
                component = nullptr;
            }
        }

        Vst::ParamID parameterId (const juce::String& title) const
        {
            for (int32 i = 0; i < controller->getParameterCount(); ++i)
            {
                Vst::ParameterInfo info {};
                controller->getParameterInfo (i, info);

                if (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title))) == title)
                    return info.id;
            }

            ADD_FAILURE() << "no parameter " << title;
            return Vst::kNoParamId;
        }

        // The component's state, as a host saves it into a preset or a project.
        IPtr<MemoryStream> savedState() const
        {
            auto stream = owned (new MemoryStream());
            EXPECT_EQ (component->getState (stream), kResultOk);
            return stream;
        }

        // A host's load of a saved state: the component first, then the edit controller, the
        // latter as the thread that holds the host's lock. Returns what setComponentState says.
        tresult load (MemoryStream& stream)
        {
            stream.seek (0, IBStream::kIBSeekSet, nullptr);
            EXPECT_EQ (component->setState (&stream), kResultOk);
            return handler.loadInto (*controller, stream);
        }

        // Every parameter's value as the controller reports it to the host.
        std::map<Vst::ParamID, Vst::ParamValue> controllerValues() const
        {
            std::map<Vst::ParamID, Vst::ParamValue> values;

            for (int32 i = 0; i < controller->getParameterCount(); ++i)
            {
                Vst::ParameterInfo info {};

                if (controller->getParameterInfo (i, info) == kResultOk)
                    values[info.id] = controller->getParamNormalized (info.id);
            }

            return values;
        }

        void disconnect()
        {
            if (componentPoint != nullptr && controllerPoint != nullptr)
            {
                componentPoint->disconnect (controllerPoint);
                controllerPoint->disconnect (componentPoint);
            }

            componentPoint = nullptr;
            controllerPoint = nullptr;
        }

        RecordingHandler& handler;
        Vst::IComponent* component = nullptr;
        Vst::IEditController* controller = nullptr;
        IPtr<Vst::IConnectionPoint> componentPoint, controllerPoint;
        bool ready = false;
    };

    // The parameter values the processor itself holds in a component state, by parameter ID: the
    // plain values of the setup in use (the state keeps setups A and B).
    std::map<juce::String, juce::String> processorValuesIn (MemoryStream& state)
    {
        std::map<juce::String, juce::String> values;
        const auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        const auto* setup = root != nullptr ? root->getChildByName (root->getBoolAttribute ("isStateA") ? "STATE_A" : "STATE_B") : nullptr;
        juce::MemoryBlock snapshot;

        if (setup == nullptr || ! snapshot.fromBase64Encoding (setup->getAllSubText()))
            return values;

        if (const auto tree = juce::AudioProcessor::getXmlFromBinary (snapshot.getData(), (int) snapshot.getSize()))
            for (const auto* parameter : tree->getChildWithTagNameIterator ("PARAM"))
                values[parameter->getStringAttribute ("id")] = parameter->getStringAttribute ("value");

        return values;
    }

    // A host that keeps its own copy of every value and works from it, as Ardour 7.3 does. After
    // a state load it refreshes the copy from the controller at once when setComponentState
    // succeeded, and otherwise only once the plug-in reports kParamValuesChanged. A value the host
    // changes through its own control goes into the copy (Ardour also queues it for the
    // processor's next block; no block runs here) and reaches the controller only when the host
    // next reads it, from the copy. A change the plug-in reports through performEdit goes into
    // the copy. Attached once the plug-in's window is open: from then on everything runs on the
    // test's thread, the plug-in's message thread.
    struct ShadowingHost : RecordingHandler
    {
        using Values = std::map<Vst::ParamID, Vst::ParamValue>;

        void attach (Instance& instanceIn)
        {
            copy = instanceIn.controllerValues();
            instance = &instanceIn;
        }

        tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
        {
            copy[id] = value;
            return kResultOk;
        }

        tresult PLUGIN_API restartComponent (int32 flags) override
        {
            const auto result = RecordingHandler::restartComponent (flags);

            if (auto* attached = instance.load(); attached != nullptr && (flags & Vst::kParamValuesChanged) != 0)
                copy = attached->controllerValues();

            return result;
        }

        // The host's own control of a parameter.
        void set (Vst::ParamID id, Vst::ParamValue value)
        {
            copy[id] = value;
            toController.insert (id);
        }

        Vst::ParamValue read (Vst::ParamID id)
        {
            if (toController.erase (id) != 0)
                instance.load()->controller->setParamNormalized (id, copy[id]);

            return copy[id];
        }

        // What the host does for its controls and automation lanes from time to time.
        void readAll()
        {
            for (const auto& entry : copy)
                read (entry.first);
        }

        tresult load (MemoryStream& state)
        {
            const auto result = instance.load()->load (state);

            if (result == kResultOk)
                copy = instance.load()->controllerValues();

            return result;
        }

        Values copy;

    private:
        std::atomic<Instance*> instance { nullptr };
        std::set<Vst::ParamID> toController;
    };

    // Normalised values alike to a float's precision: the processor keeps floats, the host doubles.
    void expectSameValues (const ShadowingHost::Values& actual, const ShadowingHost::Values& expected, const char* what)
    {
        ASSERT_EQ (actual.size(), expected.size()) << what;

        for (const auto& [id, value] : expected)
            EXPECT_NEAR (actual.at (id), value, 1.0e-6) << what << ", parameter " << id;
    }

    // The plug-in's window, open in a desktop window of the test's own through the run-loop frame.
    class OpenWindow
    {
    public:
        OpenWindow (Instance& instance, RunLoopFrame& frame)
        {
            parent.setBounds (40, 40, 752, 480);
            parent.addToDesktop (0);
            parent.setVisible (true);

            view = owned (instance.controller->createView (Vst::ViewType::kEditor));

            if (view == nullptr)
                return;

            view->setFrame (&frame);
            attached = view->attached (parent.getWindowHandle(), kPlatformTypeX11EmbedWindowID) == kResultTrue;
        }

        // The plug-in's window goes before the window that holds it.
        ~OpenWindow()
        {
            if (attached)
                view->removed();

            if (view != nullptr)
                view->setFrame (nullptr);

            view = nullptr;
        }

        OpenWindow (const OpenWindow&) = delete;
        OpenWindow& operator= (const OpenWindow&) = delete;

        bool isOpen() const { return attached; }

    private:
        juce::Component parent;
        IPtr<IPlugView> view;
        bool attached = false;
    };

    struct ComponentStateRestart : ::testing::Test
    {
        static void SetUpTestSuite() { module = std::make_unique<Vst3Module>(); }
        static void TearDownTestSuite() { module = nullptr; }

        void SetUp() override { ASSERT_NE (module->getFactory(), nullptr) << BRISKOTANE_VST3_MODULE_DIR; }

        std::unique_ptr<Instance> create (RecordingHandler& handler)
        {
            auto instance = std::make_unique<Instance> (*module->getFactory(), host.get(), handler);
            EXPECT_TRUE (instance->ready);
            return instance;
        }

        // Runs the plug-in's messages until the condition holds: through the test's run loop
        // while a window makes this thread the plug-in's message thread, otherwise the plug-in's
        // own message thread runs them and this only polls.
        bool runUntil (const std::function<bool()>& condition, int timeoutMs = messageThreadTimeoutMs)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

            while (! condition())
            {
                if (std::chrono::steady_clock::now() > deadline)
                    return false;

                frame.runOnce (2);
            }

            return true;
        }

        // Returns once every message the plug-in had posted before has been handled: a probe
        // instance's own restart is posted behind them and handled after them.
        bool drainPluginMessages (Instance& probe)
        {
            const auto state = probe.savedState();
            const auto before = probe.handler.count (Vst::kParamValuesChanged);
            probe.load (*state);
            return runUntil ([&] { return probe.handler.count (Vst::kParamValuesChanged) > before; });
        }

        static inline std::unique_ptr<Vst3Module> module;
        // The SDK's host context counts no references (it never deletes itself): the test owns it.
        std::unique_ptr<Vst::HostApplication> host = std::make_unique<Vst::HostApplication>();
        RunLoopFrame frame;
    };
} // namespace

TEST_F (ComponentStateRestart, ReachesTheHostOnlyAfterSetComponentStateHasReturned)
{
    struct Case
    {
        const char* name;
        bool windowOpen;
    };

    for (const auto& c : { Case { "no window", false }, Case { "window open", true } })
    {
        SCOPED_TRACE (c.name);
        RecordingHandler handler, probeHandler;
        const auto instance = create (handler);
        const auto probe = create (probeHandler);
        ASSERT_TRUE (instance->ready && probe->ready);

        std::unique_ptr<OpenWindow> window;

        if (c.windowOpen)
        {
            window = std::make_unique<OpenWindow> (*instance, frame);
            ASSERT_TRUE (window->isOpen());
            ASSERT_TRUE (frame.hasHandlers()) << "the plug-in took no part of the host's run loop";
        }

        // The user changes a few values and saves a preset, then turns the knobs elsewhere.
        const std::pair<const char*, double> saved[] = { { "Drive", 0.37 }, { "Mode", 4.0 / 9.0 }, { "Ceiling", 0.25 } };

        for (const auto& [title, value] : saved)
            instance->controller->setParamNormalized (instance->parameterId (title), value);

        const auto preset = instance->savedState();

        for (const auto& [title, value] : saved)
            instance->controller->setParamNormalized (instance->parameterId (title), 1.0 - value);

        const auto expectPresetValues = [&] (const char* when)
        {
            for (const auto& [title, value] : saved)
                EXPECT_NEAR (instance->controller->getParamNormalized (instance->parameterId (title)), value, 1.0e-6) << title << ' ' << when;
        };

        ASSERT_TRUE (drainPluginMessages (*probe));
        const auto before = handler.recorded().size();
        const auto valueRestartsBefore = handler.count (Vst::kParamValuesChanged);

        // The load succeeds, and the controller holds the preset's values by the time it returns.
        EXPECT_EQ (instance->load (*preset), kResultOk);
        expectPresetValues ("as setComponentState returns");

        for (const auto& r : handler.recorded())
            EXPECT_FALSE (r.insideSetComponentState) << "restartComponent (" << r.flags << ") came from inside setComponentState";

        EXPECT_TRUE (runUntil ([&] { return handler.count (Vst::kParamValuesChanged) > 0; }));
        ASSERT_TRUE (drainPluginMessages (*probe));

        // Everything the load made the plug-in ask of the host, all of it handled by now.
        const auto all = handler.recorded();
        const std::vector<RecordingHandler::Restart> fromLoad (all.begin() + (std::ptrdiff_t) before, all.end());
        EXPECT_EQ (handler.count (Vst::kParamValuesChanged) - valueRestartsBefore, 1);

        for (const auto& r : fromLoad)
        {
            EXPECT_FALSE (r.insideSetComponentState) << "restartComponent (" << r.flags << ")";

            // Proof that the window made this thread the plug-in's message thread: the restart
            // is handled in this thread's run loop.
            if (c.windowOpen)
            {
                EXPECT_EQ (r.thread, std::this_thread::get_id());
            }
        }

        // What the host reads back once told the values changed: still the preset's.
        expectPresetValues ("once the restart has been handled");

        window = nullptr;
    }
}

TEST_F (ComponentStateRestart, StillPendingWhenTheHostReleasesTheControllerIsDropped)
{
    // With a window open, this thread is the plug-in's message thread and nothing posted runs
    // until the loop below runs it: the instance is gone while its restart is certainly pending.
    {
        SCOPED_TRACE ("window open on another instance");
        RecordingHandler probeHandler, handler;
        const auto probe = create (probeHandler);
        ASSERT_TRUE (probe->ready);
        const OpenWindow window (*probe, frame);
        ASSERT_TRUE (window.isOpen());

        auto instance = create (handler);
        ASSERT_TRUE (instance->ready);
        instance->load (*instance->savedState());
        instance->release (Teardown::disconnectFirst);
        instance = nullptr;

        ASSERT_TRUE (drainPluginMessages (*probe));
        EXPECT_TRUE (handler.recorded().empty()) << handler.recorded().size() << " restarts reached a released handler";
        EXPECT_EQ (handler.referencesHeldElsewhere(), 0u);
    }

    // Without a window the plug-in's own message thread delivers the restart, racing the host's
    // release: it may come before the handler is let go, never after.
    {
        SCOPED_TRACE ("no window");
        RecordingHandler probeHandler;
        const auto probe = create (probeHandler);
        ASSERT_TRUE (probe->ready);
        std::vector<std::unique_ptr<RecordingHandler>> handlers;

        for (int round = 0; round < 24; ++round)
        {
            auto& handler = *handlers.emplace_back (std::make_unique<RecordingHandler>());
            auto instance = create (handler);
            ASSERT_TRUE (instance->ready);
            const auto state = instance->savedState();
            instance->load (*state);
            instance->release (teardowns[round % std::size (teardowns)]);
        }

        ASSERT_TRUE (drainPluginMessages (*probe));

        for (std::size_t i = 0; i < handlers.size(); ++i)
        {
            for (const auto& r : handlers[i]->recorded())
                EXPECT_FALSE (r.afterRelease || r.insideSetComponentState) << "round " << i << ": restartComponent (" << r.flags << ")";

            EXPECT_EQ (handlers[i]->referencesHeldElsewhere(), 0u) << "round " << i;
        }
    }
}

TEST_F (ComponentStateRestart, BeingDeliveredWhenTheHostReleasesTheControllerHoldsTheReleaseBack)
{
    // Without a window the plug-in's own message thread delivers the restart. A host whose
    // restartComponent is still running when its own thread lets go of the controller (clearing
    // the handler, or terminating) gets the handler back only once that call has returned.
    for (const auto order : teardowns)
    {
        SCOPED_TRACE (nameOf (order));
        RecordingHandler handler;
        handler.linger();
        auto instance = create (handler);
        ASSERT_TRUE (instance->ready);

        instance->load (*instance->savedState());
        ASSERT_TRUE (runUntil ([&] { return handler.isDelivering(); }));
        handler.releaseBegins();
        instance->release (order);

        const auto restarts = handler.recorded();
        ASSERT_EQ (restarts.size(), 1u);
        EXPECT_FALSE (restarts[0].insideSetComponentState);
        EXPECT_FALSE (restarts[0].afterRelease) << "the handler was let go of while its restartComponent ran";
        EXPECT_EQ (handler.referencesHeldElsewhere(), 0u);
    }
}

TEST_F (ComponentStateRestart, AHostThatReReadsTheValuesWhenTheLoadSucceedsKeepsThePresetsAndSeesItUnmodified)
{
    // Ardour 7.3 loading one of its own presets of the plug-in, with the plug-in's window open:
    // this thread is the plug-in's message thread, so the restart the load posts cannot arrive
    // before the host reads its values again.
    ShadowingHost daw;
    RecordingHandler probeHandler;
    const auto instance = create (daw);
    const auto probe = create (probeHandler);
    ASSERT_TRUE (instance->ready && probe->ready);
    const OpenWindow window (*instance, frame);
    ASSERT_TRUE (window.isOpen());
    daw.attach (*instance);

    const auto drive = instance->parameterId ("Drive");
    const auto mode = instance->parameterId ("Mode");

    // Drive set through the host's own control, and the preset saved.
    daw.set (drive, 0.7);
    daw.read (drive);
    const auto preset = instance->savedState();
    const auto presetValues = instance->controllerValues();

    // Then Drive set again through the host, and Mode turned in the plug-in's window, which sets
    // the controller's value and tells the host, as a knob does.
    daw.set (drive, 0.1);
    instance->controller->setParamNormalized (mode, 4.0 / 9.0);
    daw.performEdit (mode, 4.0 / 9.0);
    ASSERT_TRUE (drainPluginMessages (*probe));

    // The preset loaded, and every value read before the message loop runs again.
    const auto valueRestartsBefore = daw.count (Vst::kParamValuesChanged);
    EXPECT_EQ (daw.load (*preset), kResultOk);
    daw.readAll();

    expectSameValues (instance->controllerValues(), presetValues, "the controller");
    expectSameValues (daw.copy, presetValues, "the host's copy");
    EXPECT_EQ (processorValuesIn (*instance->savedState()), processorValuesIn (*preset)) << "the processor";

    // The restart that comes later finds the host's copy already up to date: nothing in it
    // changes, so the host does not mark the preset it just loaded as modified.
    const auto afterLoad = daw.copy;
    EXPECT_TRUE (runUntil ([&] { return daw.count (Vst::kParamValuesChanged) > valueRestartsBefore; }));
    ASSERT_TRUE (drainPluginMessages (*probe));
    EXPECT_EQ (daw.copy, afterLoad);
}
