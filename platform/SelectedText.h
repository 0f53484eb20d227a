#pragma once

#include <platform/platform_export.h>

#include <QByteArray>
#include <QString>

#include <chrono>

// The text selected in whatever application is in front: on X11 the PRIMARY selection. It is
// read on a private connection of its own with a bounded wait, so a selection owner that never
// answers costs the caller the wait and nothing more (Qt's clipboard would block for seconds).
class TARVEL_PLATFORM_EXPORT SelectedText final
{
public:
    enum class Outcome {
        Text,      // the text is in Result::text (possibly empty)
        NoDisplay, // no X server to ask
        NoOwner,   // nothing is selected
        NotText,   // the owner has no text form of its selection
        TimedOut,  // the owner did not answer within the wait
        TooLarge,  // the owner sends it in pieces (INCR), which is not read
        Failed,    // the connection broke
    };

    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QString text;
    };

    static constexpr std::chrono::milliseconds defaultWait{300};

    // An empty display name means $DISPLAY.
    explicit SelectedText(QByteArray displayName = {}, std::chrono::milliseconds wait = defaultWait);

    // Whether an X server is there to hold a selection.
    bool isAvailable() const;
    Result primary() const;

private:
    QByteArray m_displayName;
    std::chrono::milliseconds m_wait;
};
