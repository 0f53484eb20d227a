#pragma once

#include <agent/agent_export.h>

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class WordProcessorSelection;

/*
 * Where the term hot key's text comes from: a word processor's own scripting where one is in
 * front, else the desktop's selection, else (with "usePasteboardOnFailure") the clipboard's
 * text. The desktop's selection is read by a reader: the X11 primary selection where the desktop
 * has one, none elsewhere; tests put in their own. Main thread only.
 */
class TARVEL_AGENT_EXPORT SelectedTextSource final
{
    Q_DECLARE_TR_FUNCTIONS(SelectedTextSource)
    Q_DISABLE_COPY_MOVE(SelectedTextSource)
public:
    // Reads the desktop's selection; none when it cannot be had.
    using Reader = std::function<std::optional<QString>()>;

    SelectedTextSource();
    ~SelectedTextSource();

    void setReader(Reader reader);
    // The front program's selected text; an empty text counts as one.
    std::optional<QString> selectedText() const;
    // Once at start, when "warnForMissingAccessibilityAPI" is on and this desktop does not let
    // the agent read other programs' selected text: says what the term hot key does instead.
    void warnForMissingSelectionAccess() const;

private:
    std::unique_ptr<WordProcessorSelection> m_wordProcessor;
    Reader m_reader;
};
