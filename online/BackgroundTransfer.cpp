#include "BackgroundTransfer.h"

#include "SafeUrlLauncher.h"
#include "StrictUtf8.h"

#include <juce_events/juce_events.h>

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
// Every worker that has not been joined yet. Workers outlive the objects that started them,
// so the program at exit (or the plug-in, when its library is unloaded) cancels what is left
// here and joins it, before the statics that a worker might still use are gone.
// A worker that has reported its end may still wait for a core before its thread is gone:
// the next worker joins it, never the thread that starts that worker.
class Workers
{
public:
    ~Workers()
    {
        cancelAll();
        joinAll();
    }

    void start (const std::shared_ptr<BackgroundTransfer>& transfer, std::function<void()> body)
    {
        // Created under the lock, so a worker that ends at once is listed before it reports.
        std::lock_guard<std::mutex> guard (lock);
        handOverFinished();
        transfers.erase (std::remove_if (transfers.begin(), transfers.end(),
                                         [] (const std::weak_ptr<BackgroundTransfer>& t) { return t.expired(); }),
                         transfers.end());
        transfers.push_back (transfer);

        // A system out of threads runs no transfer; its owner hears nothing and times out.
        // Those handed over stay for the next worker, or for joinAll.
        try
        {
            running.emplace_back ([this, body = std::move (body)] {
                joinEnded();
                body();
                std::lock_guard<std::mutex> done (lock);
                finished.push_back (std::this_thread::get_id());
            });
        }
        catch (const std::system_error&)
        {
        }
    }

    void cancelAll()
    {
        std::vector<std::weak_ptr<BackgroundTransfer>> all;
        {
            std::lock_guard<std::mutex> guard (lock);
            all = transfers;
        }

        for (auto& weak : all)
            if (const auto transfer = weak.lock())
                transfer->cancel();
    }

    // A worker that is joined has joined those it took over first.
    void joinAll()
    {
        std::vector<std::thread> all, handedOver;
        {
            std::lock_guard<std::mutex> guard (lock);
            all.swap (running);
            handedOver.swap (ended);
        }

        for (auto* threads : { &all, &handedOver })
            for (auto& thread : *threads)
                thread.join();

        std::lock_guard<std::mutex> guard (lock);
        finished.clear();
    }

private:
    // Moves the workers that have reported from those running to those for the next worker.
    void handOverFinished()
    {
        // An id stays the thread's until it is joined, so it names that worker alone.
        for (const auto id : finished)
        {
            const auto thread = std::find_if (running.begin(), running.end(),
                                              [id] (const std::thread& t) { return t.get_id() == id; });
            if (thread != running.end())
            {
                ended.push_back (std::move (*thread));
                running.erase (thread);
            }
        }

        finished.clear();
    }

    // Worker side: those that have reported are at their very end, however long their
    // threads still take to go.
    void joinEnded()
    {
        std::vector<std::thread> handedOver;
        {
            std::lock_guard<std::mutex> guard (lock);
            handedOver.swap (ended);
        }

        for (auto& thread : handedOver)
            thread.join();
    }

    std::mutex lock;
    std::vector<std::thread> running;
    // Ids of the running workers that have reported their end.
    std::vector<std::thread::id> finished;
    // Threads of workers that have ended, for the next worker to join.
    std::vector<std::thread> ended;
    std::vector<std::weak_ptr<BackgroundTransfer>> transfers;
};

Workers& workers()
{
    static Workers instance;
    return instance;
}

// libcurl is initialised once and never shut down, and is kept in memory for good: a name
// lookup that a cancelled transfer left behind ends on libcurl's own thread, which must still
// find its code there after the plug-in is unloaded.
void prepareLibcurl()
{
    static std::once_flag once;
    std::call_once (once, [] {
        curl_global_init (CURL_GLOBAL_DEFAULT);

        Dl_info library {};
        if (dladdr (reinterpret_cast<void*> (&curl_easy_init), &library) != 0 && library.dli_fname != nullptr)
            dlopen (library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    });
}

bool isRedirect (long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct Sink
{
    CURL* easy;
    size_t maximumBytes;
    juce::MemoryBlock body;
    bool tooLong = false;
    size_t redirectPageBytes = 0;
};

size_t receive (char* data, size_t size, size_t count, void* context)
{
    auto& sink = *static_cast<Sink*> (context);
    const auto numBytes = size * count;
    long status = 0;
    curl_easy_getinfo (sink.easy, CURLINFO_RESPONSE_CODE, &status);

    // libcurl tells where a redirect leads only once its page has come; a page of more than
    // a few bytes is no redirect.
    if (isRedirect (status))
    {
        sink.redirectPageBytes += numBytes;
        return sink.redirectPageBytes <= 65536 ? numBytes : 0;
    }

    // Only a successful reply's body is wanted; an error page is left unread.
    if (status != 200)
        return 0;

    if (sink.body.getSize() + numBytes > sink.maximumBytes)
    {
        sink.tooLong = true;
        return 0;
    }

    sink.body.append (data, numBytes);
    return numBytes;
}
} // namespace

struct BackgroundTransfer::Response
{
    Reply reply;
    juce::String redirect;
};

std::shared_ptr<BackgroundTransfer> BackgroundTransfer::launch (const juce::String& threadName, Work work)
{
    std::shared_ptr<BackgroundTransfer> transfer (new BackgroundTransfer());

    workers().start (transfer, [transfer, threadName, work = std::move (work)] {
        juce::Thread::setCurrentThreadName (threadName);
        work (*transfer);
    });

    return transfer;
}

std::optional<BackgroundTransfer::Reply> BackgroundTransfer::get (const juce::String& address, size_t maximumBytes)
{
    if (! address.startsWithIgnoreCase ("http"))
        return {};

    auto current = address;

    for (int redirects = 0;; ++redirects)
    {
        auto response = fetch (current, maximumBytes);

        if (! response)
            return {};

        if (response->redirect.isEmpty() || redirects >= maximumRedirects
            || ! SafeUrlLauncher::isSafeWebAddress (response->redirect))
            return std::move (response->reply);

        current = response->redirect;
    }
}

std::optional<BackgroundTransfer::Response> BackgroundTransfer::fetch (const juce::String& address, size_t maximumBytes)
{
    prepareLibcurl();

    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();

    if (easy == nullptr || multi == nullptr)
    {
        curl_easy_cleanup (easy);
        curl_multi_cleanup (multi);
        return {};
    }

    Sink sink { easy, maximumBytes, {}, false, 0 };
    const auto url = address.toStdString();

    curl_easy_setopt (easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L);
    // Dropping the handle must not wait for a name lookup that has not ended.
    curl_easy_setopt (easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) stallLimitMs);
    curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, (long) (stallLimitMs / 1000));
    curl_easy_setopt (easy, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t) maximumBytes);
    curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt (easy, CURLOPT_WRITEDATA, &sink);
    curl_multi_add_handle (multi, easy);

    {
        std::lock_guard<std::mutex> guard (lock);

        if (! cancelled)
            running = multi;
    }

    CURLcode result = CURLE_ABORTED_BY_CALLBACK;

    for (int stillRunning = 1; running != nullptr && ! cancelled;)
    {
        if (curl_multi_perform (multi, &stillRunning) != CURLM_OK)
            break;

        if (stillRunning == 0)
        {
            int left = 0;

            while (const auto* message = curl_multi_info_read (multi, &left))
                if (message->msg == CURLMSG_DONE)
                    result = message->data.result;

            break;
        }

        curl_multi_poll (multi, nullptr, 0, 1000, nullptr);
    }

    {
        std::lock_guard<std::mutex> guard (lock);
        running = nullptr;
    }

    long status = 0;
    char* redirect = nullptr;
    curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo (easy, CURLINFO_REDIRECT_URL, &redirect);

    std::optional<Response> response;

    // A transfer that broke off, or was cancelled, gives nothing rather than part of a body.
    if (! cancelled && status > 0 && ! sink.tooLong && (result == CURLE_OK || (status != 200 && result == CURLE_WRITE_ERROR)))
    {
        response = Response();
        response->reply.status = (int) status;

        if (status == 200)
            response->reply.body = std::move (sink.body);
        else if (isRedirect (status) && redirect != nullptr)
        {
            // libcurl hands on the Location's bytes as the server sent them: an address that is
            // not UTF-8 is not followed.
            response->redirect = StrictUtf8::toText (redirect).value_or (juce::String());
        }
    }

    curl_multi_remove_handle (multi, easy);
    curl_easy_cleanup (easy);
    curl_multi_cleanup (multi);
    return response;
}

void BackgroundTransfer::deliver (std::function<void()> delivery)
{
    // Posted under the lock that cancel() takes, so that once the owner has cancelled, no
    // worker posts to a message queue that may be going away.
    std::lock_guard<std::mutex> guard (lock);

    if (cancelled)
        return;

    juce::MessageManager::callAsync ([self = shared_from_this(), delivery = std::move (delivery)] {
        if (! self->cancelled)
            delivery();
    });
}

void BackgroundTransfer::cancel()
{
    std::lock_guard<std::mutex> guard (lock);
    cancelled = true;

    // The one libcurl call that is safe from another thread; it only wakes the worker's wait.
    if (running != nullptr)
        curl_multi_wakeup (static_cast<CURLM*> (running));
}

void BackgroundTransfer::waitForAllWorkers()
{
    workers().joinAll();
}
