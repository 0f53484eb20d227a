/*
 * Provides a settings page and, through preferencePanes, a list holding a fresh instance of
 * itself. The page is built on the first paneView call from four groups, whose controls are named
 * after their settings and bound to them. The two hot keys belong to the shared preferences host:
 * a change is made on the host's object, reported with hotKeyChanged and then read back by
 * showHotKeys, which fills both labels.
 */
#include "TarvelPreferencePane_General.h"

#include "SettingsControlBinding.h"

#include <lookup/SearchTermHighlightStyle.h>

#include <widgets/TarvelPreferencesHost.h>
#include <widgets/hotKey.h>

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// These are the host's ids for its two hot keys, which is why a tag can be passed straight to
// hotKeyChanged.
constexpr int kTermTag = TarvelPreferencesHost::TermHotKeyId;
constexpr int kPanelTag = TarvelPreferencesHost::PanelHotKeyId;

// Returns the address of the host's own object, not a copy, so a change made through it is a
// change to the host. Any other tag gives null.
hotKey *hotKeyForTag(TarvelPreferencesHost &host, int tag)
{
    switch (tag) {
    case kTermTag:
        return &host.termUpdateHotKey();
    case kPanelTag:
        return &host.tmxPanelHotKey();
    default:
        return nullptr;
    }
}

QCheckBox *checkBox(const QString &title, const QString &key)
{
    auto *box = new QCheckBox(title);
    // The setting's key doubles as the object name, so a control can be found by the setting it
    // edits.
    box->setObjectName(key);
    SettingsControlBinding::bind(box, key);
    return box;
}

QSpinBox *spinBox(int minimum, int maximum, const QString &key)
{
    auto *box = new QSpinBox;
    box->setObjectName(key);
    // Comes before bind, since a new box only accepts 0 to 99 and a later change of range could
    // emit valueChanged and overwrite the setting with a clamped number.
    box->setRange(minimum, maximum);
    SettingsControlBinding::bind(box, key);
    return box;
}

QPushButton *colorButton(const QString &key, QColor (*current)())
{
    auto *button = new QPushButton;
    button->setObjectName(key);
    // The button keeps the function and calls it again for each repaint and when it opens the
    // colour dialog.
    SettingsControlBinding::bind(button, key, current);
    return button;
}

QLineEdit *lineEdit(const QString &key)
{
    auto *field = new QLineEdit;
    field->setObjectName(key);
    SettingsControlBinding::bind(field, key);
    return field;
}

QGroupBox *group(const QString &title, QLayout *layout)
{
    auto *box = new QGroupBox(title);
    // The box takes over the layout and becomes the parent of the controls in it.
    box->setLayout(layout);
    return box;
}
} // namespace

TarvelPreferencePane_General::TarvelPreferencePane_General() = default;

TarvelPreferencePane_General::~TarvelPreferencePane_General()
{
    // The view may have been deleted with a parent widget; the pointer is then null and this does
    // nothing.
    delete m_prefsView.data();
}

std::vector<std::unique_ptr<PreferencePane>> TarvelPreferencePane_General::preferencePanes()
{
    std::vector<std::unique_ptr<PreferencePane>> panes;
    // The list gets a new object and the caller owns it. It builds its own view and labels and
    // shares none with the instance that was asked.
    panes.push_back(std::make_unique<TarvelPreferencePane_General>());
    return panes;
}

QWidget *TarvelPreferencePane_General::paneView()
{
    // The view is built once and handed out again on later calls. Only if it has been destroyed is
    // the pointer null and a new one made.
    if (m_prefsView)
        return m_prefsView;
    m_prefsView = new QWidget;
    auto *layout = new QVBoxLayout(m_prefsView);
    layout->addWidget(buildHotKeys());
    layout->addWidget(buildSearching());
    layout->addWidget(buildLanguages());
    layout->addWidget(buildPanel());
    // The labels exist only after buildHotKeys, so this has to come after the groups are built.
    showHotKeys();
    return m_prefsView;
}

QString TarvelPreferencePane_General::paneName() const
{
    return QStringLiteral("General");
}

QIcon TarvelPreferencePane_General::paneIcon() const
{
    // Falls back to an icon of the current style when the theme lacks this one.
    return QIcon::fromTheme(QStringLiteral("preferences-system"), QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
}

QString TarvelPreferencePane_General::paneToolTip() const
{
    return tr("General settings for Tarvel.");
}

bool TarvelPreferencePane_General::allowsHorizontalResizing() const
{
    return false;
}

bool TarvelPreferencePane_General::allowsVerticalResizing() const
{
    return false;
}

void TarvelPreferencePane_General::editHotKey(int tag)
{
    TarvelPreferencesHost *host = TarvelPreferencesHost::sharedHost();
    // Null when there is no host or the tag is neither of the two; nothing is changed then.
    hotKey *value = host ? hotKeyForTag(*host, tag) : nullptr;
    if (!value)
        return;
    const QString prompt = tag == kTermTag ? tr("Press a key combination to update the %1 search term.")
                                           : tr("Press a key combination to show and hide the %1 TMX panel.");
    // The application's display name fills the %1 of the prompt. On false the method ends without
    // telling the host or touching the labels.
    if (!value->editKeyForActionDescriptor(prompt.arg(QApplication::applicationDisplayName()), m_prefsView))
        return;
    host->hotKeyChanged(tag);
    showHotKeys();
}

void TarvelPreferencePane_General::clearHotKey(int tag)
{
    TarvelPreferencesHost *host = TarvelPreferencesHost::sharedHost();
    hotKey *value = host ? hotKeyForTag(*host, tag) : nullptr;
    if (!value)
        return;
    // Emptying the key comes before hotKeyChanged, so the host finds the empty value when it
    // reacts, and the label is refreshed last.
    value->clearHotKeyEvent();
    host->hotKeyChanged(tag);
    showHotKeys();
}

// Each hot key takes one grid row here, followed by the boxes that belong to it: rows 0 to 2 for
// the search term, 3 and 4 for the panel. The row numbers are fixed, so a new line shifts all that
// follow.
QWidget *TarvelPreferencePane_General::buildHotKeys()
{
    auto *grid = new QGridLayout;
    addHotKeyRow(grid, 0, kTermTag, tr("Update the search term:"));
    grid->addWidget(checkBox(tr("Use this hot key"), QStringLiteral("useTermUpdateHotKey")), 1, 1, 1, 3);
    grid->addWidget(checkBox(tr("Show the panel as well"), QStringLiteral("termUpdateHotkeyDisplaysTMXPanel")), 2, 1, 1, 3);
    addHotKeyRow(grid, 3, kPanelTag, tr("Show and hide the panel:"));
    grid->addWidget(checkBox(tr("Use this hot key"), QStringLiteral("useMainPanelHotKey")), 4, 1, 1, 3);
    // The last two boxes start in column 0 and span all four columns, as they belong to neither
    // key alone.
    grid->addWidget(checkBox(tr("Use the clipboard when no selected text can be read"),
                             QStringLiteral("usePasteboardOnFailure")), 5, 0, 1, 4);
    grid->addWidget(checkBox(tr("Warn at start when selected text cannot be read"),
                             QStringLiteral("warnForMissingAccessibilityAPI")), 6, 0, 1, 4);
    return group(tr("Hot keys"), grid);
}

// Lays out title, current key, "Change…" and "Clear" in columns 0 to 3. Any tag other than
// kTermTag is stored as the panel's label, so callers pass only the two known tags.
void TarvelPreferencePane_General::addHotKeyRow(QGridLayout *grid, int row, int tag, const QString &title)
{
    auto *display = new QLabel;
    display->setMinimumWidth(80);
    (tag == kTermTag ? m_termHotKeyDisplay : m_panelHotKeyDisplay) = display;
    display->setObjectName(tag == kTermTag ? QStringLiteral("termUpdateHotKeyDisplay") : QStringLiteral("tmxPanelHotKeyDisplay"));
    auto *edit = new QPushButton(tr("Change…"));
    // The tag at the end keeps the object names of the two rows' buttons apart.
    edit->setObjectName(QStringLiteral("editHotKey%1").arg(tag));
    // The pane is the context object, so the connection ends with it and the lambda never runs on
    // a destroyed pane.
    QObject::connect(edit, &QPushButton::clicked, this, [this, tag] { editHotKey(tag); });
    auto *clear = new QPushButton(tr("Clear"));
    clear->setObjectName(QStringLiteral("clearHotKey%1").arg(tag));
    QObject::connect(clear, &QPushButton::clicked, this, [this, tag] { clearHotKey(tag); });
    grid->addWidget(new QLabel(title), row, 0);
    grid->addWidget(display, row, 1);
    grid->addWidget(edit, row, 2);
    grid->addWidget(clear, row, 3);
}

QWidget *TarvelPreferencePane_General::buildSearching()
{
    auto *layout = new QFormLayout;
    layout->addRow(checkBox(tr("Search while typing"), QStringLiteral("searchWhileTyping")));
    layout->addRow(checkBox(tr("Select the first hit"), QStringLiteral("selectFirstSearchHit")));
    layout->addRow(checkBox(tr("Match language codes with a region loosely (\"en-US\" finds \"en-GB\" or \"en\")"), QStringLiteral("fuzzyLanguageCodes")));
    // A stored number outside 1 to 20 is shown as the nearest limit but stays as it is until the
    // user changes the box.
    layout->addRow(tr("Shortest word that counts for relevance:"), spinBox(1, 20, QStringLiteral("minimumRelevanceWordSize")));
    return group(tr("Searching"), layout);
}

QWidget *TarvelPreferencePane_General::buildLanguages()
{
    auto *layout = new QFormLayout;
    QCheckBox *attempt = checkBox(tr("Choose these languages when a group loads"),
                                  QStringLiteral("attemptToSetSourceAndTargetLanguages"));
    layout->addRow(attempt);
    // The language codes are free text, written to the setting with each edit; nothing here checks
    // them.
    layout->addRow(tr("Source language:"), lineEdit(QStringLiteral("defaultSourceLanguage")));
    layout->addRow(tr("Target language:"), lineEdit(QStringLiteral("defaultTargetLanguage")));
    return group(tr("Default languages"), layout);
}

QWidget *TarvelPreferencePane_General::buildPanel()
{
    auto *layout = new QFormLayout;
    layout->addRow(checkBox(tr("Hide the panel when another program comes to the front"),
                            QStringLiteral("hidePanelOnApplicationSwitch")));
    layout->addRow(checkBox(tr("Show matching words in bold"), QStringLiteral("boldSearchTerms")));
    layout->addRow(tr("Font size:"), spinBox(8, 48, QStringLiteral("tmxFontSize")));
    // Passing the function instead of its result lets the swatch follow later changes of the
    // colour.
    layout->addRow(tr("Matching words:"), colorButton(QStringLiteral("searchTermColor"), &SearchTermHighlightStyle::searchTermColor));
    layout->addRow(tr("The whole term:"),
                   colorButton(QStringLiteral("exactSearchTermColor"), &SearchTermHighlightStyle::exactSearchTermColor));
    return group(tr("Panel"), layout);
}

// Shows what the agent's values hold now; called after every change made here.
void TarvelPreferencePane_General::showHotKeys()
{
    TarvelPreferencesHost *host = TarvelPreferencesHost::sharedHost();
    // The pairs copy the guarded pointers, which is enough because only the labels they point to
    // are changed.
    for (const auto &[display, tag] : {std::pair{m_termHotKeyDisplay, kTermTag}, std::pair{m_panelHotKeyDisplay, kPanelTag}}) {
        // A label is null until the view is built and again once it is destroyed.
        if (!display)
            continue;
        const hotKey *value = host ? hotKeyForTag(*host, tag) : nullptr;
        // "None" covers both a missing host and a hot key that has no text to show.
        display->setText(value ? value->menuItemString().value_or(tr("None")) : tr("None"));
    }
}
