#pragma once
// The processor's render job, in a header of its own so that its failure paths can be tested.

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <utility>

#include "OfflineRender.h"

using RenderCompletion = std::function<void (bool ok, const juce::String& pathOrMessage)>;
using RenderFunction = std::function<RenderResult (const RenderStopCheck& shouldStop)>;

/** One queued render. It holds the processor's busy claim from the request until the
    render has finished, or until the pool deletes it unrun, and delivers the outcome to
    the completion exactly once, on the message thread. */
class RenderJob final : public juce::ThreadPoolJob
{
public:
    RenderJob (RenderFunction function, RenderCompletion completion, std::atomic<bool>& busyFlag)
        : juce::ThreadPoolJob ("Quibolt WAV render"),
          renderFunction (std::move (function)),
          completionCallback (std::move (completion)),
          busy (&busyFlag)
    {
    }

    ~RenderJob() override
    {
        // Removed from the pool before it ran (the processor is going away): the request
        // was accepted, so it still gets its one answer.
        if (busy != nullptr)
            finish ({ false, RenderMessages::taskUnavailable });
    }

    JobStatus runJob() override
    {
        RenderResult result { false, RenderMessages::taskUnavailable };

        if (renderFunction != nullptr)
        {
            try
            {
                result = renderFunction ([this] { return shouldExit(); });
            }
            catch (...)
            {
                result = { false, RenderMessages::writeFailed };
            }
        }

        finish (std::move (result));
        return jobHasFinished;
    }

private:
    void finish (RenderResult result)
    {
        // Free for the next request before the outcome is posted.
        if (auto* flag = std::exchange (busy, nullptr))
            flag->store (false);

        auto completion = std::move (completionCallback);
        completionCallback = nullptr;

        if (completion != nullptr)
            juce::MessageManager::callAsync ([completion = std::move (completion), ok = result.first,
                                              text = std::move (result.second)]
                                             { completion (ok, text); });
    }

    RenderFunction renderFunction;
    RenderCompletion completionCallback;
    std::atomic<bool>* busy;

    JUCE_DECLARE_NON_COPYABLE (RenderJob)
};
