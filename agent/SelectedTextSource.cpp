/*
 * Finds the text to look up by asking sources in turn: the word processor when it is in front,
 * else the installed reader, then the clipboard if nothing was obtained and the setting allows it.
 * The constructor installs a reader only where the desktop's selection is available, and the
 * warning is shown only while there is no reader.
 */
#include "SelectedTextSource.h"

#include "AgentSettings.h"
#include "WordProcessorSelection.h"

#include <platform/SelectedText.h>

#include <foundation/Alert.h>
#include <foundation/Settings.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

SelectedTextSource::SelectedTextSource()
    : m_wordProcessor(WordProcessorSelection::forThisDesktop())
{
    // The lambda's shared copy keeps this object alive as long as the reader; std::function also
    // needs a callable that can be copied.
    const auto selection = std::make_shared<SelectedText>();
    if (!selection->isAvailable())
        return;
    m_reader = [selection]() -> std::optional<QString> {
        // Text selected in this program's own windows: asking over X would wait for an answer
        // this busy main thread cannot give.
        if (QGuiApplication::clipboard()->ownsSelection())
            return QGuiApplication::clipboard()->text(QClipboard::Selection);
        const SelectedText::Result result = selection->primary();
        if (result.outcome != SelectedText::Outcome::Text)
            return std::nullopt;
        return result.text;
    };
}

SelectedTextSource::~SelectedTextSource() = default;

void SelectedTextSource::setReader(Reader reader)
{
    m_reader = std::move(reader);
}

std::optional<QString> SelectedTextSource::selectedText() const
{
    std::optional<QString> text;
    if (m_wordProcessor->isFrontProcess())
        text = m_wordProcessor->selectedText();
    else if (m_reader)
        text = m_reader();
    // No value and an empty text differ: only the first falls back to the clipboard. A word
    // processor in front that gives no value leads straight here, without the reader being asked.
    if (!text && Settings::shared().boolValue(AgentSettings::kUsePasteboardOnFailure)) {
        const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
        if (clipboard && clipboard->hasText())
            text = clipboard->text();
    }
    return text;
}

void SelectedTextSource::warnForMissingSelectionAccess() const
{
    if (m_reader || !Settings::shared().boolValue(AgentSettings::kWarnForMissingAccessibilityAPI))
        return;
    const QString command = QStringLiteral("wl-paste -p | tarvel --lookup -");
    AlertRequest request;
    request.message = tr("This desktop does not let %1 read the text selected in other programs.")
                          .arg(QApplication::applicationDisplayName());
    request.informativeText =
        tr("The term hot key will look up the text on the clipboard instead: copy it first.") + QStringLiteral("\n\n")
        + tr("To look up a selection directly, bind a shortcut in your desktop's keyboard settings to the command: %1")
              .arg(command);
    request.buttons = {tr("OK"), tr("Copy the command")};
    // 1 is the position of the copy button in the list above, counted from 0.
    if (Alert::run(request) == 1)
        QGuiApplication::clipboard()->setText(command);
}
