#pragma once

#include <agent/agent_export.h>

#include <QString>

#include <memory>
#include <optional>

/*
 * Asks a word processor in front for its selection through its own scripting, for word
 * processors that do not hand their selection to the desktop. No word processor of this desktop
 * is asked that way: the implementation here says it is not available, and the capture goes on
 * with the desktop's selection and the clipboard.
 */
class TARVEL_AGENT_EXPORT WordProcessorSelection
{
public:
    virtual ~WordProcessorSelection();
    virtual bool isFrontProcess() const = 0;
    virtual bool isRunning() const = 0;
    virtual std::optional<QString> selectedText() = 0;

    static std::unique_ptr<WordProcessorSelection> forThisDesktop();
};
