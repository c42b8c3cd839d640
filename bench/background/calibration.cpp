// The cheapest resident process there is: one thread that only waits 200 ms on
// a condition variable, again and again. The background benchmark measures it
// beside the program, so the program's figures can be read against the
// machine's own cost of a 200 ms wait.
#include <chrono>
#include <condition_variable>
#include <mutex>

int main()
{
    std::mutex lock;
    std::condition_variable wake;
    bool bStop = false; // never set: the benchmark ends the process
    std::unique_lock<std::mutex> guard(lock);
    for (;;)
        if (wake.wait_for(guard, std::chrono::milliseconds(200), [&] { return bStop; }))
            return 0;
}
