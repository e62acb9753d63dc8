#pragma once

// Compiled into the mended copy of JUCE's VST3 wrapper (see Vst3WrapperMends.cmake), after
// juce_VST3Common.h.

#include <atomic>
#include <memory>
#include <mutex>

namespace juce
{

/*  A restart the edit controller asks of the host from inside one of the host's own calls,
    always posted to the message thread, so that it reaches the host only once that call has
    returned. JUCE's ComponentRestarter calls the host at once when it is already on the message
    thread, and on Linux the host's thread becomes the message thread while the plug-in's window
    is open: a host that holds a lock across setComponentState and takes it again in
    restartComponent (Ardour 7.3) would wait for itself forever. Without a window the restart
    comes from the plug-in's own message thread instead, while the host's thread goes on.

    Requests made before the message runs reach the host as one restart. The message shares the
    pending state rather than pointing at this object, so a restart still pending when the
    controller goes finds nobody to tell. Delivery holds a lock that the controller also takes
    while it drops or swaps its component handler. What that guarantees, exactly: once terminate
    or setComponentHandler has returned, the old handler hears no more of these posted restarts,
    whichever thread delivers them. JUCE's own ComponentRestarter (latency and dirty restarts) and
    its performEdit path are unchanged and read the handler without this lock.

    restart never takes the delivery lock, and must not: a delivery holds it on the message
    thread while it waits inside the host's restartComponent for the host's own lock, which the
    host's thread may be holding across setComponentState, the very call that asks for the next
    restart. Taking the lock there would make each thread wait for the other. restart only sets
    bits and posts.

    A class of its own rather than a change to ComponentRestarter: JUCE's VST3 hosting, compiled
    into the same module, uses that class from the original header, and two different
    definitions of one class in one binary would be merged unpredictably.
*/
class PostedComponentRestart
{
public:
    using Listener = ComponentRestarter::Listener;

    explicit PostedComponentRestart (Listener& listener)
        : pending (std::make_shared<Pending> (listener)) {}

    ~PostedComponentRestart()
    {
        const std::scoped_lock lock (pending->deliveryLock);
        pending->listener = nullptr;
    }

    void restart (int32 flags)
    {
        if (flags == 0)
            return;

        pending->flags.fetch_or (flags);
        MessageManager::callAsync ([p = pending] { p->deliver(); });
    }

    // Runs change (the controller dropping or swapping its handler) while no restart is being
    // delivered. It must never wait for the message thread, where a delivery may be holding the
    // lock: terminate as a whole would (it disconnects the component, which waits for that
    // thread to be idle), so terminate drops the handler through this first.
    template <typename Change>
    auto withDeliveryHeldBack (Change&& change)
    {
        const std::scoped_lock lock (pending->deliveryLock);
        return change();
    }

private:
    struct Pending
    {
        explicit Pending (Listener& l) : listener (&l) {}

        void deliver()
        {
            const std::scoped_lock lock (deliveryLock);
            const auto flagsToSend = flags.exchange (0);

            if (listener != nullptr && flagsToSend != 0)
                listener->restartComponentOnMessageThread (flagsToSend);
        }

        // Recursive: the host may swap or drop its handler from inside the restart it is given.
        std::recursive_mutex deliveryLock;
        Listener* listener;
        std::atomic<int32> flags { 0 };
    };

    std::shared_ptr<Pending> pending;

    JUCE_DECLARE_NON_COPYABLE (PostedComponentRestart)
};

} // namespace juce
