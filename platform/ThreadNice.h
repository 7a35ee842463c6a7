#pragma once
// The nice value of one thread. On Linux each thread has its own, which a new thread takes from the thread
// that starts it; raising it needs no privilege, lowering it again does (or a fitting RLIMIT_NICE).
#include <optional>

namespace ThreadNice {

using ThreadId = int;

inline constexpr int Lowest = 19;   // the least CPU
inline constexpr int Highest = -20; // the most CPU

// The calling thread's id as the system knows it.
ThreadId currentThread();
// The thread's nice value; nothing when the system does not tell.
std::optional<int> of(ThreadId thread);
// Sets the thread's nice value (limited to Highest..Lowest); false when the system refuses.
bool set(ThreadId thread, int nice);

} // namespace ThreadNice
