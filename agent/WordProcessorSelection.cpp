/*
 * Gives callers an object that answers no to every question, so they can use the result of
 * forThisDesktop without testing it for null.
 */
#include "WordProcessorSelection.h"

#include "AgentLogging.h"

namespace {
class NoWordProcessorScripting final : public WordProcessorSelection
{
public:
    bool isFrontProcess() const override { return false; }
    bool isRunning() const override { return false; }
    std::optional<QString> selectedText() override
    {
        qCDebug(lcAgent) << "bad script: no word processor is asked for its selection on this desktop";
        // No value, rather than an empty string, which would read as an empty selection.
        return std::nullopt;
    }
};
} // namespace

WordProcessorSelection::~WordProcessorSelection() = default;

std::unique_ptr<WordProcessorSelection> WordProcessorSelection::forThisDesktop()
{
    return std::make_unique<NoWordProcessorScripting>();
}
