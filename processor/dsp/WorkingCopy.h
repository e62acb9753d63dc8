#pragma once

// A stage's state worked on as a local copy for the length of a loop, and written back when the
// copy goes out of scope. A loop that writes samples through a pointer cannot keep a member in a
// register, since the two might share memory: every step would store and reload it. A local that
// nothing else can point at stays in registers. (Passing state into a function by value and back
// out is the same trick.)
template <typename State>
class WorkingCopy
{
public:
    explicit WorkingCopy (State& homeIn) noexcept : home (homeIn), copy (homeIn) {}
    ~WorkingCopy() { home = copy; }

    WorkingCopy (const WorkingCopy&) = delete;
    WorkingCopy& operator= (const WorkingCopy&) = delete;

    State& operator*() noexcept { return copy; }
    State* operator->() noexcept { return &copy; }

private:
    State& home;
    State copy;
};
