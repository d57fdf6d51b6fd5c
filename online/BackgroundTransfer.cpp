#include "BackgroundTransfer.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
// Every worker that has not been joined yet. Workers outlive the objects that started them,
// so the program (or the plug-in, before its library is unloaded) joins what is left here.
class Workers
{
public:
    ~Workers() { joinAll(); }

    void start (std::function<void()> body)
    {
        // Created under the lock, so a worker that ends at once is listed before it reports.
        std::lock_guard<std::mutex> guard (lock);
        joinFinished();

        // A system out of threads runs no transfer; its owner hears nothing and times out.
        try
        {
            running.emplace_back ([this, body = std::move (body)] {
                body();
                std::lock_guard<std::mutex> done (lock);
                finished.push_back (std::this_thread::get_id());
            });
        }
        catch (const std::system_error&)
        {
        }
    }

    void joinAll()
    {
        std::vector<std::thread> all;
        {
            std::lock_guard<std::mutex> guard (lock);
            all.swap (running);
        }

        for (auto& thread : all)
            thread.join();

        std::lock_guard<std::mutex> guard (lock);
        finished.clear();
    }

private:
    // Those that have reported are at their very end: joining them takes no time.
    void joinFinished()
    {
        for (const auto id : finished)
        {
            const auto thread = std::find_if (running.begin(), running.end(),
                                              [id] (const std::thread& t) { return t.get_id() == id; });
            if (thread != running.end())
            {
                thread->join();
                running.erase (thread);
            }
        }

        finished.clear();
    }

    std::mutex lock;
    std::vector<std::thread> running;
    std::vector<std::thread::id> finished;
};

Workers& workers()
{
    static Workers instance;
    return instance;
}
} // namespace

std::shared_ptr<BackgroundTransfer> BackgroundTransfer::launch (const juce::String& threadName, Work work)
{
    std::shared_ptr<BackgroundTransfer> transfer (new BackgroundTransfer());

    workers().start ([transfer, threadName, work = std::move (work)] {
        juce::Thread::setCurrentThreadName (threadName);
        work (*transfer);
    });

    return transfer;
}

std::optional<BackgroundTransfer::Reply> BackgroundTransfer::get (const juce::String& address, size_t maximumBytes)
{
    if (! address.startsWithIgnoreCase ("http"))
        return {};

    juce::WebInputStream* web = nullptr;
    {
        std::lock_guard<std::mutex> guard (lock);

        if (cancelled)
            return {};

        stream = std::make_unique<juce::WebInputStream> (juce::URL (address), false);
        stream->withConnectionTimeout (stallLimitMs).withNumRedirectsToFollow (5);
        web = stream.get();
    }

    // The stream stays until the transfer goes, so cancel() may reach it at any moment; a
    // cancelled stream makes connect and read return at once.
    if (! web->connect (nullptr) || web->isError())
        return {};

    Reply reply;
    const auto status = web->getStatusCode();
    reply.status = status > 0 ? status : 200;

    // Only a successful reply's body is wanted; an error page is left unread.
    if (reply.status != 200)
    {
        web->cancel();
        return reply;
    }

    if (web->getTotalLength() > (juce::int64) maximumBytes)
    {
        web->cancel();
        return {};
    }

    juce::HeapBlock<char> buffer (16384);

    while (! web->isExhausted())
    {
        const auto numRead = web->read (buffer, 16384);

        if (numRead <= 0)
            break;

        if (reply.body.getSize() + (size_t) numRead > maximumBytes)
        {
            web->cancel();
            return {};
        }

        reply.body.append (buffer, (size_t) numRead);
    }

    // A transfer that broke off, or was cancelled, gives nothing rather than part of a body.
    if (web->isError() || cancelled)
        return {};

    return reply;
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

    if (stream != nullptr)
        stream->cancel();
}

void BackgroundTransfer::waitForAllWorkers()
{
    workers().joinAll();
}
