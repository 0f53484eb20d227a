/*
 * Builds the settings page once, on the first paneView call, and keeps it until it is destroyed.
 * Ordinary settings go through small factory functions that name a control after its setting and
 * bind it, so the pane itself handles no values for them. The two hot keys live in the shared
 * preferences host: editing or clearing one changes the host's object, reports the change to the
 * host and then calls showHotKeys, which reads everything back into the labels. The labels are
 * held in guarded pointers, because the view can be destroyed before the pane.
 */
#include "GeneralPreferencePane.h"

#include "SettingsControlBinding.h"

#include <agent/AgentSettings.h>
#include <foundation/Settings.h>
#include <lookup/LookupSettings.h>
#include <lookup/SearchTermHighlightStyle.h>
#include <store/StoreSettings.h>
#include <store/TMXSnapshot.h>
#include <text/TextSettings.h>

#include <widgets/TarvelPreferencesHost.h>
#include <widgets/HotKey.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <tuple>

namespace {
// The tags are the host's own hot key ids, so one number selects the key here, goes to
// hotKeyChanged and hotKeyProblem, and ends the object names of the buttons.
constexpr int kTermTag = TarvelPreferencesHost::TermHotKeyId;
constexpr int kPanelTag = TarvelPreferencesHost::PanelHotKeyId;

// The pointer refers to the host's own hot key, so edits through it change the host's value
// directly and it must not be deleted. An unknown tag gives null, which callers have to check.
HotKey *hotKeyForTag(TarvelPreferencesHost &host, int tag)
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

// The box has no parent yet; the layout it is put into hands it to the widget that carries the
// layout. The same goes for the other factories below.
QCheckBox *checkBox(const QString &title, const QString &key)
{
    auto *box = new QCheckBox(title);
    box->setObjectName(key);
    SettingsControlBinding::bind(box, key);
    return box;
}

QSpinBox *spinBox(int minimum, int maximum, const QString &key)
{
    auto *box = new QSpinBox;
    box->setObjectName(key);
    // The range must be set before binding. Afterwards, clamping a stored value would emit
    // valueChanged and write the clamped number back into the setting. In this order a stored 60
    // in a box limited to 8 to 48 shows as 48 and stays 60 in the settings.
    box->setRange(minimum, maximum);
    SettingsControlBinding::bind(box, key);
    return box;
}

// Takes a function rather than a colour, so that the button can ask again for the colour in use
// whenever the setting changes.
QPushButton *colorButton(const QString &key, QColor (*current)())
{
    auto *button = new QPushButton;
    button->setObjectName(key);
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
    // Installing the layout also makes the box the parent of the widgets already added to it.
    box->setLayout(layout);
    return box;
}

// The agent's grabs are lifted while the capture window waits, also when it is cancelled.
class SuspendedHotKeys final
{
public:
    explicit SuspendedHotKeys(TarvelPreferencesHost &host)
        : m_host(host)
    {
        // Pausing in the constructor and resuming in the destructor covers every way out of the
        // enclosing block. The host is held by reference and must outlive this object.
        m_host.setHotKeysSuspended(true);
    }
    ~SuspendedHotKeys() { m_host.setHotKeysSuspended(false); }
    Q_DISABLE_COPY_MOVE(SuspendedHotKeys)

private:
    TarvelPreferencesHost &m_host;
};
} // namespace

GeneralPreferencePane::GeneralPreferencePane() = default;

GeneralPreferencePane::~GeneralPreferencePane()
{
    // A parent widget may have deleted the view already. The guarded pointer is then null, and
    // deleting null does nothing.
    delete m_prefsView.data();
}

QWidget *GeneralPreferencePane::paneView()
{
    // Later calls return the same widget. If it was destroyed in the meantime the pointer is null
    // and a new view is built, with new labels replacing the old ones.
    if (m_prefsView)
        return m_prefsView;
    m_prefsView = new QWidget;
    auto *left = new QVBoxLayout;
    left->addWidget(buildHotKeys());
    left->addWidget(buildPanel());
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(buildSearching());
    right->addWidget(buildLanguages());
    right->addWidget(buildLook());
    right->addStretch();
    // Giving the view to the outer layout makes it the parent of the group boxes in both columns.
    auto *columns = new QHBoxLayout(m_prefsView);
    columns->addLayout(left);
    columns->addLayout(right);
    m_prefsView->installEventFilter(this); // shown again: what the agent has now
    // Fills the labels now rather than leaving them blank until the first Show event.
    showHotKeys();
    return m_prefsView;
}

QString GeneralPreferencePane::paneId() const
{
    return PreferencePaneIds::kGeneral;
}

QString GeneralPreferencePane::paneName() const
{
    return tr("General");
}

QIcon GeneralPreferencePane::paneIcon() const
{
    // The style's computer icon stands in when the icon theme has no such entry.
    return QIcon::fromTheme(QStringLiteral("preferences-system"), QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
}

QString GeneralPreferencePane::paneToolTip() const
{
    return tr("General settings for Tarvel.");
}

void GeneralPreferencePane::editHotKey(int tag)
{
    TarvelPreferencesHost *host = TarvelPreferencesHost::sharedHost();
    // Without a host or with an unknown tag this is null, and the method ends before it pauses
    // anything.
    HotKey *value = host ? hotKeyForTag(*host, tag) : nullptr;
    if (!value)
        return;
    const QString prompt = tag == kTermTag ? tr("Press a key combination to update the %1 search term.")
                                           : tr("Press a key combination to show and hide the %1 TMX panel.");
    {
        // Lives only to the end of this block, so the hot keys are resumed before showHotKeys asks
        // the host what is wrong with them. Asked during the pause, the host would be describing
        // suspended keys.
        const SuspendedHotKeys pause(*host);
        // When this returns false, the host is not told of a change and the labels stay as they
        // are; leaving the block still resumes the hot keys.
        if (!value->editKeyForActionDescriptor(prompt.arg(QApplication::applicationDisplayName()), m_prefsView))
            return;
        host->hotKeyChanged(tag);
    }
    showHotKeys();
}

void GeneralPreferencePane::clearHotKey(int tag)
{
    TarvelPreferencesHost *host = TarvelPreferencesHost::sharedHost();
    HotKey *value = host ? hotKeyForTag(*host, tag) : nullptr;
    if (!value)
        return;
    // The value is emptied first, then the host is told, then the labels are read back, so that
    // the pane shows the state after the host has reacted. No key is captured here, so nothing is
    // paused.
    value->clearHotKeyEvent();
    host->hotKeyChanged(tag);
    showHotKeys();
}

bool GeneralPreferencePane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_prefsView && event->type() == QEvent::Show)
        showHotKeys();
    // The base class returns false, so the Show event still reaches the view.
    return QObject::eventFilter(watched, event);
}

// Grid rows are numbered by hand. addHotKeyRow fills the given row and the one below, so a key at
// row 0 leaves row 2 as the next free one, and the key at row 5 leaves row 7. Inserting a line
// means renumbering everything after it.
QWidget *GeneralPreferencePane::buildHotKeys()
{
    auto *grid = new QGridLayout;
    addHotKeyRow(grid, 0, kTermTag, tr("Look up the selected text:"));
    grid->addWidget(useHotKeyBox(AgentSettings::kUseTermUpdateHotKey), 2, 1, 1, 3);
    const QString showPanelKey = AgentSettings::kTermUpdateHotkeyDisplaysTMXPanel;
    grid->addWidget(checkBox(tr("Show the panel as well"), showPanelKey), 3, 1, 1, 3);
    QCheckBox *activate = checkBox(tr("… and switch to it, so that typing goes to the panel"), AgentSettings::kActivateOnDisplay);
    // Switching to the panel only matters if the panel is shown, so this box is enabled only while
    // the setting above it is on. Its own setting is left untouched when it is disabled.
    activate->setEnabled(Settings::shared().boolValue(showPanelKey));
    // The observer sets the state for later changes, wherever they come from; the line before sets
    // it for the start. It reads the setting again instead of using the argument, which holds no
    // value after a reset.
    Settings::shared().observe(showPanelKey, activate, [activate, showPanelKey](const QVariant &) {
        activate->setEnabled(Settings::shared().boolValue(showPanelKey));
    });
    grid->addWidget(activate, 4, 1, 1, 3);
    addHotKeyRow(grid, 5, kPanelTag, tr("Show and hide the panel:"));
    grid->addWidget(useHotKeyBox(AgentSettings::kUseMainPanelHotKey), 7, 1, 1, 3);
    grid->addWidget(checkBox(tr("Use the clipboard when no selected text can be read"),
                             AgentSettings::kUsePasteboardOnFailure), 8, 0, 1, 4);
    grid->addWidget(checkBox(tr("Warn at start when selected text cannot be read"),
                             AgentSettings::kWarnForMissingAccessibilityAPI), 9, 0, 1, 4);
    return group(tr("Hot keys"), grid);
}

// The agent registers or lifts the hot key as the box changes; the pane then shows the outcome.
QCheckBox *GeneralPreferencePane::useHotKeyBox(const QString &key)
{
    QCheckBox *box = checkBox(tr("Use this hot key"), key);
    // checkBox has already connected the handler that writes the setting, and Qt calls handlers in
    // the order they were connected. The setting is therefore stored before showHotKeys asks for
    // the outcome.
    QObject::connect(box, &QCheckBox::toggled, this, [this] { showHotKeys(); });
    return box;
}

// Fills four columns of the row: title, current key, and the two buttons. The tag decides which
// member label showHotKeys will later update.
void GeneralPreferencePane::addHotKeyRow(QGridLayout *grid, int row, int tag, const QString &title)
{
    auto *display = new QLabel;
    display->setMinimumWidth(80);
    (tag == kTermTag ? m_termHotKeyDisplay : m_panelHotKeyDisplay) = display;
    display->setObjectName(tag == kTermTag ? QStringLiteral("termUpdateHotKeyDisplay") : QStringLiteral("tmxPanelHotKeyDisplay"));
    auto *edit = new QPushButton(tr("Change…"));
    edit->setObjectName(QStringLiteral("editHotKey%1").arg(tag));
    // With the pane as context object the connection ends when the pane is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(edit, &QPushButton::clicked, this, [this, tag] { editHotKey(tag); });
    auto *clear = new QPushButton(tr("Clear"));
    clear->setObjectName(QStringLiteral("clearHotKey%1").arg(tag));
    QObject::connect(clear, &QPushButton::clicked, this, [this, tag] { clearHotKey(tag); });
    grid->addWidget(new QLabel(title), row, 0);
    grid->addWidget(display, row, 1);
    grid->addWidget(edit, row, 2);
    grid->addWidget(clear, row, 3);
    // Starts under the key's label and spans columns 1 to 3, leaving the title column empty.
    grid->addWidget(problemLine(tag), row + 1, 1, 1, 3);
}

// Why the hot key does not work, with a warning sign; blank while it works.
QWidget *GeneralPreferencePane::problemLine(int tag)
{
    // Holds the sign and the text together. showHotKeys reaches this widget as the text label's
    // parent, so the label has to stay its direct child.
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *sign = new QLabel;
    const int side = line->style()->pixelMetric(QStyle::PM_SmallIconSize);
    sign->setPixmap(line->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
    sign->setAlignment(Qt::AlignTop);
    auto *text = new QLabel;
    text->setWordWrap(true);
    text->setObjectName(tag == kTermTag ? QStringLiteral("termUpdateHotKeyProblem") : QStringLiteral("tmxPanelHotKeyProblem"));
    layout->addWidget(sign);
    layout->addWidget(text, 1);
    // The room stays: the window is no larger than the pane was when it first showed.
    QSizePolicy keepRoom = line->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    line->setSizePolicy(keepRoom);
    // An explicit hide keeps the line hidden when the view is shown, until showHotKeys finds a
    // problem text.
    line->hide();
    (tag == kTermTag ? m_termHotKeyProblem : m_panelHotKeyProblem) = text;
    return line;
}

QWidget *GeneralPreferencePane::buildSearching()
{
    auto *layout = new QFormLayout;
    layout->addRow(checkBox(tr("Search while typing"), LookupSettings::kSearchWhileTyping));
    layout->addRow(checkBox(tr("Select the first hit"), LookupSettings::kSelectFirstSearchHit));
    layout->addRow(checkBox(tr("Match language codes with a region loosely (\"en-US\" finds \"en-GB\" or \"en\")"), AgentSettings::kFuzzyLanguageCodes));
    // The limits 1 to 20 bind only what the user can enter here; a stored value outside them is
    // displayed clamped and not rewritten.
    layout->addRow(tr("Shortest word that counts for relevance:"), spinBox(1, 20, TextSettings::kMinimumRelevanceWordSize));
    layout->addRow(checkBox(tr("Keep a snapshot of loaded files in the cache folder, so they load at once next time"),
                            TMXSnapshot::kUseSnapshots));
    return group(tr("Searching"), layout);
}

QWidget *GeneralPreferencePane::buildLanguages()
{
    auto *layout = new QFormLayout;
    QCheckBox *attempt = checkBox(tr("Choose these languages when a group loads"),
                                  LookupSettings::kAttemptToSetSourceAndTargetLanguages);
    layout->addRow(attempt);
    layout->addRow(tr("Source language:"), lineEdit(StoreSettings::kDefaultSourceLanguage));
    layout->addRow(tr("Target language:"), lineEdit(StoreSettings::kDefaultTargetLanguage));
    return group(tr("Default languages"), layout);
}

QWidget *GeneralPreferencePane::buildPanel()
{
    auto *layout = new QFormLayout;
    layout->addRow(checkBox(tr("Show the panel when %1 starts").arg(QApplication::applicationDisplayName()),
                            AgentSettings::kOpenTMXPanelOnLaunch));
    layout->addRow(checkBox(tr("Put the typing cursor in the search field when the panel is shown"),
                            AgentSettings::kFocusSearchField));
    layout->addRow(checkBox(tr("Expand a collapsed panel when it is shown"), AgentSettings::kUncollapseHiddenPanel));
    layout->addRow(checkBox(tr("Hide the panel when another program comes to the front"),
                            AgentSettings::kHidePanelOnApplicationSwitch));
    auto *closeButton = new QComboBox;
    // The entry order carries the meaning: index 0 stores false and index 1 true, so the entries
    // must not be swapped. Both must exist before bind, which selects one by index and would find
    // nothing to select in an empty box.
    closeButton->setObjectName(AgentSettings::kMiniaturizeCollapses);
    closeButton->addItem(tr("Minimizes it (Alt-click collapses it)"));
    closeButton->addItem(tr("Collapses it to its title bar (Alt-click minimizes it)"));
    SettingsControlBinding::bind(closeButton, AgentSettings::kMiniaturizeCollapses);
    layout->addRow(tr("The close button:"), closeButton);
    return group(tr("Panel"), layout);
}

QWidget *GeneralPreferencePane::buildLook()
{
    auto *layout = new QFormLayout;
    layout->addRow(checkBox(tr("Show matching words in bold"), LookupSettings::kBoldSearchTerms));
    layout->addRow(tr("Font size:"), spinBox(8, 48, LookupSettings::kTmxFontSize));
    // The colour function goes along with the key because the setting may hold no colour of its
    // own, in which case the button still needs one to show.
    layout->addRow(tr("Matching words:"), colorButton(LookupSettings::kSearchTermColor, &SearchTermHighlightStyle::searchTermColor));
    layout->addRow(tr("The whole term:"),
                   colorButton(LookupSettings::kExactSearchTermColor, &SearchTermHighlightStyle::exactSearchTermColor));
    return group(tr("Results"), layout);
}

// Shows what the agent's values hold now and what is wrong with them; called after every
// change made here and whenever the pane is shown.
void GeneralPreferencePane::showHotKeys()
{
    // Without a host, both keys read "None" and no problem is shown.
    TarvelPreferencesHost *host = TarvelPreferencesHost::sharedHost();
    for (const auto &[display, problem, tag] : {std::tuple{m_termHotKeyDisplay, m_termHotKeyProblem, kTermTag},
                                                std::tuple{m_panelHotKeyDisplay, m_panelHotKeyProblem, kPanelTag}}) {
        // The labels are null before the view is built and after it is destroyed, and there is
        // nothing to update then.
        if (!display || !problem)
            continue;
        const HotKey *value = host ? hotKeyForTag(*host, tag) : nullptr;
        // A hot key without a text for its combination, such as an empty one, is shown as "None".
        display->setText(value ? value->menuItemString().value_or(tr("None")) : tr("None"));
        problem->setText(host ? host->hotKeyProblem(tag) : QString());
        // Hides or shows the whole line, so the warning sign goes with its text.
        problem->parentWidget()->setVisible(!problem->text().isEmpty());
    }
}
