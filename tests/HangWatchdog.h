#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// Ends the test program when the code in its scope has not returned within the limit, so
// that a hang fails the run instead of freezing it. The limit is far above any real run
// (milliseconds); it measures nothing.
class HangWatchdog
{
public:
    explicit HangWatchdog (std::string what, std::chrono::seconds limit = std::chrono::seconds (60))
        : thread ([this, what = std::move (what), limit] {
              std::unique_lock<std::mutex> lock (mutex);

              if (! done.wait_for (lock, limit, [this] { return finished; }))
              {
                  std::fprintf (stderr, "HANG: %s did not return within %lld s\n", what.c_str(), (long long) limit.count());
                  std::fflush (stderr);
                  std::_Exit (EXIT_FAILURE);
              }
          })
    {
    }

    ~HangWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }

        done.notify_one();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread thread;
};
