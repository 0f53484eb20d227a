/*
 * Builds and runs a frameless floating search panel that lays out a lookup's controls and leaves
 * the lookup to its controller. The constructor creates the widgets in steps, and setController()
 * then joins them to a LookupController: typed terms and chosen modes go out, while terms, load
 * state and results come back. A column's order lies over the mode's order and can be taken off
 * again. Collapsing the panel or its lower section remembers the height taken away, and the saved
 * geometry counts a collapsed panel at full height. File drops are checked on entry and again on
 * release.
 */
#include "TMXHudWindow.h"

#include "AgentLogging.h"
#include "AgentSettings.h"
#include "SpinningProgressIndicator.h"
#include "TMXFileGroups.h"
#include "TMXHudContentView.h"
#include "TMXHudWindowSplitView.h"
#include "TarvelHudTheme.h"
#include "TarvelTextView.h"

#include <lookup/LookupController.h>
#include <store/RecordListController.h>

#include <foundation/Settings.h>

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QSizeGrip>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <utility>

namespace {
constexpr int CornerRadius = 7;
constexpr int ContentMargin = 9; // room for the drop highlight around the controls
constexpr int ContentSpacing = 6;
constexpr int SizeGripSide = 10;

// Indexed by the number of the SearchMode, so the order here must follow that enum. A title beyond
// SearchModeCount does not compile, but a missing one would leave a null pointer at the end. The
// macro marks the texts for translation in this class's context, and searchModeTitle() translates
// them when asked.
const char *const SearchModeTitles[SearchModeCount] = {
    QT_TRANSLATE_NOOP("TMXHudWindow", "Source contains (ignore case)"),
    QT_TRANSLATE_NOOP("TMXHudWindow", "Source contains (exact)"),
    QT_TRANSLATE_NOOP("TMXHudWindow", "Source contains (ignore case and accents)"),
    QT_TRANSLATE_NOOP("TMXHudWindow", "Target contains (ignore case)"),
    QT_TRANSLATE_NOOP("TMXHudWindow", "Target contains (exact)"),
    QT_TRANSLATE_NOOP("TMXHudWindow", "Target contains (ignore case and accents)"),
    QT_TRANSLATE_NOOP("TMXHudWindow", "Any language contains (ignore case)"),
    QT_TRANSLATE_NOOP("TMXHudWindow", "Any language contains (exact)"),
    QT_TRANSLATE_NOOP("TMXHudWindow", "Any language contains (ignore case and accents)"),
    QT_TRANSLATE_NOOP("TMXHudWindow", "Source shares a word (ignore case)"),
    QT_TRANSLATE_NOOP("TMXHudWindow", "Source shares a word (exact)"),
    QT_TRANSLATE_NOOP("TMXHudWindow", "Source shares a word (ignore case and accents)"),
    QT_TRANSLATE_NOOP("TMXHudWindow", "Source has all words (ignore case)"),
    QT_TRANSLATE_NOOP("TMXHudWindow", "Source has all words (ignore case and accents)"),
};

bool clickCollapses()
{
    // Any value but 0 collapses, so that the click always does what the tool tip says.
    return Settings::shared().integerValue(AgentSettings::kMiniaturizeCollapses) != 0;
}

enum class Glyph { Menu, Collapse, Expand, Minimize, SearchMenu };

// Coordinates are those of a 16 by 16 square whatever the pixmap's real size, since glyphIcon()
// sets its pixel ratio. The caller provides the pen.
void drawGlyph(QPainter &p, Glyph glyph)
{
    switch (glyph) {
    case Glyph::Menu:
        for (qreal y : {4.5, 8.0, 11.5})
            p.drawLine(QPointF(3, y), QPointF(13, y));
        break;
    case Glyph::Collapse:
        p.drawPolyline(QPolygonF({QPointF(4, 10), QPointF(8, 6), QPointF(12, 10)}));
        break;
    case Glyph::Expand:
        p.drawPolyline(QPolygonF({QPointF(4, 6), QPointF(8, 10), QPointF(12, 6)}));
        break;
    case Glyph::Minimize:
        p.drawLine(QPointF(4, 11), QPointF(12, 11));
        break;
    case Glyph::SearchMenu:
        p.drawEllipse(QPointF(6.5, 7), 3.5, 3.5);
        p.drawLine(QPointF(9, 9.5), QPointF(11.5, 12));
        // The small triangle is filled rather than stroked. Pen and brush are left changed, which
        // does no harm because the painter ends right after this glyph.
        p.setBrush(p.pen().color());
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(11.5, 4), QPointF(15.5, 4), QPointF(13.5, 6.5)}));
        break;
    }
}

// Draws the glyph once for plain and once for double density screens: scale 2 gives a 32 by 32
// pixmap that still takes 16 by 16 coordinates. The colour is read when the icon is made, so a
// changed theme colour needs a new icon.
QIcon glyphIcon(Glyph glyph)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 16 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(TarvelHudTheme::textColor(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        drawGlyph(p, glyph);
        // The painter has to let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The panel's own title bar: its title, the panel menu and the close button; dragging it
// moves the panel.
class TitleBar final : public QWidget
{
public:
    explicit TitleBar(QWidget *parent)
        : QWidget(parent)
        , menuButton(new QToolButton(this))
        , closeButton(new QToolButton(this))
    {
        setFixedHeight(TMXHudWindow::TitleBarHeight);
        menuButton->setIcon(glyphIcon(Glyph::Menu));
        menuButton->setPopupMode(QToolButton::InstantPopup);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->addWidget(menuButton);
        layout->addStretch();
        layout->addWidget(closeButton);
        for (QToolButton *button : {menuButton, closeButton}) {
            button->setIconSize(QSize(14, 14));
            button->setFixedSize(18, 18);
            // A click on a title bar button must not take the keyboard away from the search field.
            button->setFocusPolicy(Qt::NoFocus);
        }
    }

    QToolButton *const menuButton;
    QToolButton *const closeButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(TarvelHudTheme::textColor());
        // Centred on the panel, clear of the buttons.
        const int side = closeButton->width() + 12;
        // The same room is left on both sides although each side has just one button, so the title
        // stays in the middle of the panel. With an 18 pixel button each side gives up 30, so a
        // panel 540 wide leaves 480 for the title, and a longer one loses its middle.
        const QRect room = rect().adjusted(side, 0, -side, 0);
        p.drawText(room, Qt::AlignCenter, p.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideMiddle, room.width()));
    }

    // Hands the move to the window system where that works. There is no window handle before the
    // native window exists, and startSystemMove() returns false where the platform can't do it; in
    // both cases the panel is moved by mouseMoveEvent() from the offset kept here.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        QWindow *handle = window()->windowHandle();
        if (handle && handle->startSystemMove())
            return;
        // Grabbing a panel at (100, 50) with the pointer at (130, 60) keeps (30, 10); with the
        // pointer at (230, 160) the panel then goes to (200, 150).
        m_dragOffset = event->globalPosition().toPoint() - window()->pos();
    }

    // Without an offset the move belongs to the window system or no drag began, so nothing happens
    // here.
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragOffset && (event->buttons() & Qt::LeftButton))
            window()->move(event->globalPosition().toPoint() - *m_dragOffset);
    }

    void mouseReleaseEvent(QMouseEvent *) override { m_dragOffset.reset(); }

private:
    // Where the panel was grabbed, while it is moved here rather than by the window manager.
    std::optional<QPoint> m_dragOffset;
};

// A pop-up button with a light arrow, drawn here since style sheets take it only as an image.
class HudPopUp final : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The style paints the whole control first; the arrow goes on top and would be painted
        // over in the other order.
        QComboBox::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(isEnabled() ? TarvelHudTheme::textColor() : TarvelHudTheme::dimTextColor(), 1.4,
                      Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The tip lies 10 pixels from the right edge, a little below the middle. In a pop-up of
        // 100 by 24 it is at (90, 14) and its arms start at y 10.5.
        const QPointF tip(width() - 10, height() / 2.0 + 2);
        p.drawPolyline(QPolygonF({tip + QPointF(-3.5, -3.5), tip, tip + QPointF(3.5, -3.5)}));
    }
};

QComboBox *makePopUp(QWidget *parent)
{
    auto *popUp = new HudPopUp(parent);
    // The width is worked out from eight characters, not from the longest entry, so a long
    // language or group name can't widen the panel.
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    popUp->setMinimumContentsLength(8);
    popUp->setFocusPolicy(Qt::NoFocus);
    return popUp;
}

// Refills a list and keeps its choice by language code, since the same language may stand at
// another index afterwards. If "de" was chosen and the new list is en, fr, de, index 2 is set; if
// "de" is gone, findData() gives -1 and nothing is chosen.
void fillLanguageList(QComboBox *list, const QList<TMXHudWindow::LanguageEntry> &entries)
{
    const QString kept = list->currentData().toString();
    list->clear();
    for (const TMXHudWindow::LanguageEntry &entry : entries)
        list->addItem(entry.displayName, entry.languageCode);
    // Needed even when nothing was chosen, because a combo box selects the first item added to an
    // empty list. Setting the index here does not emit activated(), so no language choice is
    // announced.
    list->setCurrentIndex(kept.isEmpty() ? -1 : list->findData(kept));
}

// An index outside the list clears the choice instead of being passed on.
void setSelectedIndex(QComboBox *list, int index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// Picks what is offered to the drag source: a copy if possible, else a link, else a refusal. A
// source that offers only a move gets IgnoreAction, which the drag handlers treat as not
// droppable.
Qt::DropAction safeDropAction(Qt::DropActions possible)
{
    // Never a move: the drag source would delete the files it believes moved.
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}
} // namespace

// Holds the panel's widgets and its state. The widget pointers are null until the build functions
// have run in the constructor and are not replaced afterwards, so the other methods use them
// without a check.
struct TMXHudWindow::Private
{
    explicit Private(TMXHudWindow *panel)
        : q(panel)
    {
    }

    QLayout *buildSearchRow();
    QTableView *buildResultsTable();
    QWidget *buildLanguagePane();
    QWidget *buildLowerSection();
    void buildModeMenu();
    void buildPanelMenu();
    void connectControls();
    void showResultCount();
    // Forgets the column's order when the controller gave the list another.
    void followListOrdering();
    void restoreModeOrdering();
    void showColumnOrdering();
    // Null without a controller, and also after the controller was destroyed, since the QPointer
    // then clears itself.
    RecordListController *resultList() const { return controller ? controller->resultList() : nullptr; }
    // From the search field to the results; false when there are none.
    bool moveIntoResults();

    bool isLoading() const { return controller && controller->isLoadingTMX(); }

    TMXHudWindow *const q;
    TitleBar *titleBar = nullptr;
    TMXHudContentView *content = nullptr;
    QLineEdit *searchField = nullptr;
    QMenu *modeMenu = nullptr;
    QActionGroup *modes = nullptr;
    QComboBox *fileGroups = nullptr;
    SpinningProgressIndicator *spinner = nullptr;
    QLabel *loadProgress = nullptr;
    QTableView *results = nullptr;
    QLabel *resultCount = nullptr;
    QComboBox *sourceLanguages = nullptr;
    QComboBox *targetLanguages = nullptr;
    QToolButton *variantToggle = nullptr;
    QWidget *lowerSection = nullptr;
    TarvelTextView *sourceText = nullptr;
    TarvelTextView *targetText = nullptr;
    TMXHudWindowSplitView *split = nullptr;
    QSizeGrip *sizeGrip = nullptr;
    QMenu *panelMenu = nullptr;
    QAction *collapseAction = nullptr;

    // Not owned. The pointer clears itself when the controller is destroyed elsewhere.
    QPointer<LookupController> controller;
    // The connections made for the present controller, kept so that setController() can cut
    // exactly these and leave the panel's own ones alone.
    QList<QMetaObject::Connection> controllerConnections;
    bool sendingTerm = false; // the field's own edit on its way to the controller

    // One ordering for each sortable column, indexed by the column's number in the header.
    QList<SortDescriptor> columnOrderings;
    // The column whose order the list has, or -1 while the list has the mode's order. When it is
    // not -1 it is a valid index into columnOrderings, and modeOrdering holds what to go back to.
    int orderedColumn = -1;
    QList<SortDescriptor> modeOrdering; // what the list had before a column's order

    // While collapsed: the height the content took.
    std::optional<int> collapsedContentHeight;
    // While the lower section is out: the height it and its divider took.
    std::optional<int> collapsedVariantHeight;
};

// Needs the content view to exist, and must run before buildModeMenu(), which puts its button into
// the search field.
QLayout *TMXHudWindow::Private::buildSearchRow()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(ContentSpacing);
    searchField = new QLineEdit(content);
    searchField->setClearButtonEnabled(true);
    searchField->setAcceptDrops(false); // files dropped here go to the panel
    // eventFilter() of the panel sees the field's keys first and takes Down and Page Down into the
    // results.
    searchField->installEventFilter(q);
    spinner = new SpinningProgressIndicator(content);
    loadProgress = new QLabel(content);
    loadProgress->hide();
    fileGroups = makePopUp(content);
    row->addWidget(searchField, 3);
    row->addWidget(spinner);
    row->addWidget(loadProgress);
    row->addWidget(fileGroups, 2);
    return row;
}

QTableView *TMXHudWindow::Private::buildResultsTable()
{
    results = new QTableView;
    results->setSelectionBehavior(QAbstractItemView::SelectRows);
    results->setSelectionMode(QAbstractItemView::ExtendedSelection);
    results->setAlternatingRowColors(true);
    results->setShowGrid(false);
    results->setWordWrap(false);
    // The columns stretch to the width of the table, so there is nothing to scroll sideways.
    results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    results->verticalHeader()->hide();
    results->verticalHeader()->setDefaultSectionSize(results->fontMetrics().height() + 4);
    results->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    results->horizontalHeader()->setHighlightSections(false);
    // Without clickable sections the header would not emit sectionClicked(), which drives
    // toggleColumnOrdering(). The view's own sorting stays off, as the order belongs to the
    // controller's list.
    results->horizontalHeader()->setSectionsClickable(true);
    results->horizontalHeader()->setSortIndicatorShown(false);
    results->installEventFilter(q);
    return results;
}

QWidget *TMXHudWindow::Private::buildLanguagePane()
{
    auto *pane = new QWidget;
    auto *grid = new QGridLayout(pane);
    grid->setContentsMargins(0, ContentSpacing, 0, 0);
    grid->setSpacing(ContentSpacing);
    sourceLanguages = makePopUp(pane);
    targetLanguages = makePopUp(pane);
    variantToggle = new QToolButton(pane);
    variantToggle->setProperty("hudPushButton", true);
    variantToggle->setFocusPolicy(Qt::NoFocus);
    variantToggle->setText(tr("Hide unit texts"));
    resultCount = new QLabel(pane);
    resultCount->setObjectName(QStringLiteral("resultCount"));
    grid->addWidget(new QLabel(tr("Source language"), pane), 0, 0);
    grid->addWidget(sourceLanguages, 0, 1);
    grid->addWidget(new QLabel(tr("Target language"), pane), 1, 0);
    grid->addWidget(targetLanguages, 1, 1);
    grid->addWidget(resultCount, 2, 0);
    grid->addWidget(variantToggle, 2, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    // An empty fourth row takes the spare height and keeps the controls together at the top.
    grid->setRowStretch(3, 1);
    return pane;
}

QWidget *TMXHudWindow::Private::buildLowerSection()
{
    lowerSection = new QWidget;
    auto *texts = new QHBoxLayout(lowerSection);
    texts->setContentsMargins(0, ContentSpacing, 0, 0);
    texts->setSpacing(ContentSpacing);
    sourceText = new TarvelTextView(lowerSection);
    sourceText->setPlaceholderText(tr("Source text"));
    targetText = new TarvelTextView(lowerSection);
    targetText->setPlaceholderText(tr("Target text"));
    texts->addWidget(sourceText);
    texts->addWidget(targetText);
    return lowerSection;
}

// Makes one checkable entry for each mode and hangs the menu on a button inside the search field.
void TMXHudWindow::Private::buildModeMenu()
{
    modeMenu = new QMenu(q);
    modes = new QActionGroup(q);
    for (int mode = 0; mode < SearchModeCount; ++mode) {
        QAction *entry = modeMenu->addAction(searchModeTitle(SearchMode(mode)));
        entry->setData(mode);
        entry->setCheckable(true);
        // The group keeps the order in which entries are added, and separators are not part of it,
        // so entry n of the group is mode n. setCheckedSearchMode() relies on that.
        modes->addAction(entry);
        // Source, target and any variant, each in three comparisons; then the relevance modes.
        const auto last = SearchMode(mode);
        if (last == SearchMode::SourceContainsIgnoringCaseAndAccents || last == SearchMode::TargetContainsIgnoringCaseAndAccents
            || last == SearchMode::AnyLanguageContainsIgnoringCaseAndAccents)
            modeMenu->addSeparator();
    }
    modes->actions().constFirst()->setChecked(true); // no mode chosen reads as mode 0
    QAction *menuButton = searchField->addAction(glyphIcon(Glyph::SearchMenu), QLineEdit::LeadingPosition);
    menuButton->setToolTip(tr("Search mode"));
    connect(menuButton, &QAction::triggered, q,
            [this] { modeMenu->popup(searchField->mapToGlobal(QPoint(0, searchField->height()))); });
    connect(modes, &QActionGroup::triggered, q, [this](QAction *entry) {
        // This has to come before the controller hears of the mode. Done afterwards, it would put
        // the remembered order of the former mode over whatever order the controller gives the
        // list for the new one.
        restoreModeOrdering(); // a mode chosen is its order asked for
        if (controller)
            controller->searchModeChanged(SearchMode(entry->data().toInt()), entry->text());
    });
}

void TMXHudWindow::Private::buildPanelMenu()
{
    panelMenu = new QMenu(q);
    connect(panelMenu->addAction(tr("Open…")), &QAction::triggered, q, &TMXHudWindow::openDocumentRequested);
    QMenu *recent = panelMenu->addMenu(tr("Open Recent"));
    // The submenu is handed out each time it is about to open, so the receiver can fill it with
    // the current documents.
    connect(recent, &QMenu::aboutToShow, q, [this, recent] { Q_EMIT q->recentDocumentsMenuAboutToShow(recent); });
    connect(panelMenu->addAction(tr("Search Open Documents…")), &QAction::triggered, q,
            &TMXHudWindow::searchOpenDocumentsRequested);
    panelMenu->addSeparator();
    connect(panelMenu->addAction(tr("Preferences…")), &QAction::triggered, q, &TMXHudWindow::preferencesRequested);
    connect(panelMenu->addAction(tr("About %1").arg(QGuiApplication::applicationDisplayName())),
            &QAction::triggered, q, &TMXHudWindow::aboutRequested);
    panelMenu->addSeparator();
    // The text stays empty here, because aboutToShow sets it to match the state of the panel each
    // time the menu opens.
    collapseAction = panelMenu->addAction(QString());
    connect(collapseAction, &QAction::triggered, q, [this] { q->isCollapsed() ? q->uncollapse() : q->collapse(); });
    connect(panelMenu->addAction(tr("Minimize panel")), &QAction::triggered, q, &QWidget::showMinimized);
    panelMenu->addSeparator();
    QAction *quit = panelMenu->addAction(tr("Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q)); // the standard key is empty on some desktops
    quit->setMenuRole(QAction::QuitRole);
    q->addAction(quit); // the shortcut works whenever the panel has the keyboard
    connect(quit, &QAction::triggered, q, &TMXHudWindow::quitRequested);
    connect(panelMenu, &QMenu::aboutToShow, q,
            [this] { collapseAction->setText(q->isCollapsed() ? tr("Expand panel") : tr("Collapse panel")); });
    titleBar->menuButton->setMenu(panelMenu);
    titleBar->menuButton->setToolTip(tr("Tarvel menu"));
}

void TMXHudWindow::Private::connectControls()
{
    // The modifiers are read at the moment of the click, as clicked() doesn't carry them; Alt
    // swaps the two actions of the button.
    connect(titleBar->closeButton, &QToolButton::clicked, q,
            [this] { q->toggleCollapse(QGuiApplication::keyboardModifiers()); });
    connect(variantToggle, &QToolButton::clicked, q, &TMXHudWindow::toggleVariantViewCollapse);
    connect(results->horizontalHeader(), &QHeaderView::sectionClicked, q, &TMXHudWindow::toggleColumnOrdering);
    auto *dismiss = new QAction(q);
    dismiss->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape counts while the keyboard focus is in the panel or one of its children, and leaves
    // the application's other windows alone.
    dismiss->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    q->addAction(dismiss);
    connect(dismiss, &QAction::triggered, q, &TMXHudWindow::dismissRequested);
    // activated() is emitted for a choice by the user and not for an index set by code, so filling
    // the lists or restoring a selection announces nothing.
    connect(sourceLanguages, &QComboBox::activated, q,
            [this] { Q_EMIT q->sourceLanguageChosen(q->selectedSourceLanguageCode()); });
    connect(targetLanguages, &QComboBox::activated, q,
            [this] { Q_EMIT q->targetLanguageChosen(q->selectedTargetLanguageCode()); });
    // A change of the preference while the panel is open gives the button its new tool tip and
    // icon at once.
    Settings::shared().observe(AgentSettings::kMiniaturizeCollapses, q, [this](const QVariant &) { q->resetCloseBtnTooltip(); });
}

// Writes the count below the language lists. An empty list reads differently with and without a
// term, so the term is looked at too. An unchanged text returns early, which also keeps the log
// free of repeats when the list announces several changes with the same count.
void TMXHudWindow::Private::showResultCount()
{
    const RecordListController *list = resultList();
    const QString text = resultCountText(list ? list->arrangedObjects().size() : 0,
                                         controller && !controller->termToLookup().isEmpty());
    if (text == resultCount->text())
        return;
    resultCount->setText(text);
    qCDebug(lcAgent).noquote() << QStringLiteral("result count shown: %1").arg(text);
}

// Runs whenever the list's arrangement changes. If the list still has exactly the one comparator
// of the ordered column, the column's order stands; anything else means another order was set, so
// the column is dropped. The list is not sorted from here, as the new order is the one wanted. A
// list must exist when a column is ordered, which holds because the call comes from that list's
// signal.
void TMXHudWindow::Private::followListOrdering()
{
    if (orderedColumn < 0)
        return;
    const QList<SortDescriptor> ordering = resultList()->sortDescriptors();
    if (ordering.size() == 1 && ordering.first().comparator() == columnOrderings.at(orderedColumn).comparator())
        return;
    orderedColumn = -1;
    showColumnOrdering();
}

// Takes the column's order off and gives the list back the one it had before. Does nothing when no
// column is ordered, so callers needn't ask.
void TMXHudWindow::Private::restoreModeOrdering()
{
    if (orderedColumn < 0)
        return;
    // Cleared before the list is sorted: should the list announce its new arrangement during the
    // call, followListOrdering() then finds no column and returns.
    orderedColumn = -1;
    showColumnOrdering();
    if (RecordListController *list = resultList())
        list->setSortDescriptors(modeOrdering);
}

void TMXHudWindow::Private::showColumnOrdering()
{
    QHeaderView *header = results->horizontalHeader();
    header->setSortIndicatorShown(orderedColumn >= 0);
    if (orderedColumn >= 0)
        header->setSortIndicator(orderedColumn, Qt::AscendingOrder);
}

// The result tells eventFilter() whether the key is used up. An existing selection is kept as it
// is, and the first row is selected when there is none.
bool TMXHudWindow::Private::moveIntoResults()
{
    QAbstractItemModel *model = results->model();
    if (!model || model->rowCount() == 0)
        return false;
    QItemSelectionModel *selection = results->selectionModel();
    if (!selection->hasSelection()) {
        const QModelIndex first = model->index(0, 0);
        selection->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else if (!selection->currentIndex().isValid()) {
        // Rows are selected but none is current, so the arrow keys would have no place to start
        // from. NoUpdate moves the current index to the first selected row without touching the
        // selection.
        selection->setCurrentIndex(selection->selectedRows().constFirst(), QItemSelectionModel::NoUpdate);
    }
    results->scrollTo(selection->currentIndex());
    results->setFocus(Qt::TabFocusReason);
    return true;
}

TMXHudWindow::TMXHudWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , d(std::make_unique<Private>(this))
{
    // The window has no opaque background of its own, so the corners outside the rounded outline
    // drawn in paintEvent() stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    setStyleSheet(TarvelHudTheme::styleSheet());

    // The title bar and content come first, as the build functions below use them. The title bar
    // must also exist before the window title is set, since changeEvent() repaints it.
    d->titleBar = new TitleBar(this);
    d->content = new TMXHudContentView(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->titleBar);
    layout->addWidget(d->content);

    auto *contentLayout = new QVBoxLayout(d->content);
    contentLayout->setContentsMargins(ContentMargin, ContentMargin - 2, ContentMargin, ContentMargin);
    contentLayout->setSpacing(ContentSpacing);
    contentLayout->addLayout(d->buildSearchRow());
    // C++ doesn't fix the order in which these three arguments are evaluated, so none of the three
    // build functions may use a widget made by another of them.
    d->split = new TMXHudWindowSplitView(d->buildResultsTable(), d->buildLanguagePane(), d->buildLowerSection(),
                                         d->content);
    contentLayout->addWidget(d->split, 1);
    // Belongs to the panel and lies outside the layout; resizeEvent() places it in the corner
    // above the content.
    d->sizeGrip = new QSizeGrip(this);
    d->sizeGrip->setFixedSize(SizeGripSide, SizeGripSide);

    d->buildModeMenu();
    d->buildPanelMenu();
    d->connectControls();
    setWindowTitle(tr("Tarvel"));
    resetCloseBtnTooltip();
    d->showResultCount();
    resize(540, 620);
}

TMXHudWindow::~TMXHudWindow()
{
    // Run while the private data still exists: it cuts the connections whose functions use that
    // data and takes this view out of the controller.
    setController(nullptr);
}

// Changes the controller, or lets go of it when given null. The old one is cut off completely
// before the new one is stored, and its view is cleared only if it is still this panel, so a view
// set in the meantime survives. Afterwards the field, mode, spinner and count are brought in line
// with the new controller, because its signals tell of later changes only.
void TMXHudWindow::setController(LookupController *controller)
{
    for (const QMetaObject::Connection &connection : std::as_const(d->controllerConnections))
        disconnect(connection);
    d->controllerConnections.clear();
    if (d->controller && d->controller->view() == this)
        d->controller->setView(nullptr);
    d->controller = controller;
    if (!controller)
        return;

    controller->setView(this);
    setCheckedSearchMode(controller->searchMode());
    d->searchField->setText(controller->termToLookup());
    d->spinner->setAnimating(controller->isLoadingTMX());
    // The former order belonged to the former controller's list, so it is dropped here without
    // being restored to the new list.
    d->orderedColumn = -1;
    d->showColumnOrdering();
    d->showResultCount();
    d->controllerConnections = {
        connect(controller->resultList(), &ListController::arrangedObjectsChanged, this,
                [this] {
                    // The order is checked before the count is shown; neither step changes the
                    // list.
                    d->followListOrdering();
                    d->showResultCount();
                }),
        connect(d->searchField, &QLineEdit::textEdited, controller,
                [this, controller](const QString &text) {
                    // Setting the term may emit termToLookupChanged() while the user is still
                    // typing. The flag is up for just that call, so the handler below does not
                    // write over the field and move the cursor.
                    d->sendingTerm = true;
                    controller->setTermToLookup(text);
                    d->sendingTerm = false;
                }),
        // A term from elsewhere (the hot key, a new group) shows in the field; the field's own
        // text stays as typed, spaces and all.
        connect(controller, &LookupController::termToLookupChanged, this,
                [this, controller] {
                    // setText() emits textChanged() but not textEdited(), so a term shown here is
                    // not sent back to the controller.
                    if (!d->sendingTerm)
                        d->searchField->setText(controller->termToLookup());
                }),
        connect(d->searchField, &QLineEdit::returnPressed, controller, &LookupController::searchFieldAction),
        connect(controller, &LookupController::isLoadingTMXChanged, this,
                [this, controller] { d->spinner->setAnimating(controller->isLoadingTMX() || !loadProgress().isEmpty()); }),
    };
}

LookupController *TMXHudWindow::controller() const
{
    return d->controller;
}

QLineEdit *TMXHudWindow::searchField() const
{
    return d->searchField;
}

QMenu *TMXHudWindow::searchModeMenu() const
{
    return d->modeMenu;
}

// A number outside the table gives an empty title rather than a read beyond its end.
QString TMXHudWindow::searchModeTitle(SearchMode mode)
{
    const int number = int(mode);
    return number >= 0 && number < SearchModeCount ? tr(SearchModeTitles[number]) : QString();
}

QComboBox *TMXHudWindow::fileGroupPopUp() const
{
    return d->fileGroups;
}

SpinningProgressIndicator *TMXHudWindow::progressIndicator() const
{
    return d->spinner;
}

// The search is prepared after the load has ended: the indicator turns on through it.
void TMXHudWindow::setLoadProgress(const QString &progress)
{
    d->loadProgress->setText(progress);
    d->loadProgress->setVisible(!progress.isEmpty());
    // The spinner turns while either a progress text is shown or the controller is loading. The
    // handler for isLoadingTMXChanged asks the same two questions, so the end of one does not stop
    // it while the other goes on.
    d->spinner->setAnimating(!progress.isEmpty() || d->isLoading());
}

QString TMXHudWindow::loadProgress() const
{
    return d->loadProgress->text();
}

QTableView *TMXHudWindow::resultsView() const
{
    return d->results;
}

// The view does not take ownership of the model. QTableView makes a new selection model for each
// model set, so anything connected to the old selection model has to be connected again after
// this.
void TMXHudWindow::setResultsModel(QAbstractItemModel *model)
{
    d->results->setModel(model);
}

void TMXHudWindow::setColumnOrderings(const QList<SortDescriptor> &orderings)
{
    // The order is restored first, while the ordered column still refers to the old list of
    // orderings; with a shorter list its index could lie outside.
    d->restoreModeOrdering();
    d->columnOrderings = orderings;
}

int TMXHudWindow::orderedColumn() const
{
    return d->orderedColumn;
}

// A first click on a column orders by it, and a second click on the same column returns to the
// mode's order. Clicks without a controller or on a column without an ordering are ignored.
void TMXHudWindow::toggleColumnOrdering(int column)
{
    RecordListController *list = d->resultList();
    if (!list || column < 0 || column >= d->columnOrderings.size())
        return;
    if (column == d->orderedColumn) {
        d->restoreModeOrdering();
    } else {
        // Remembered only when coming from the mode's order. Going from column 0 to column 2 keeps
        // what was stored at column 0, so taking the order off column 2 still leads back to the
        // mode's order and not to column 0's.
        if (d->orderedColumn < 0)
            d->modeOrdering = list->sortDescriptors();
        // Set before the list is sorted, so that followListOrdering() compares with the new column
        // if the list announces the change during the call, and leaves it in place.
        d->orderedColumn = column;
        d->showColumnOrdering();
        list->setSortDescriptors({d->columnOrderings.at(column)});
    }
    d->results->scrollToTop();
}

QLabel *TMXHudWindow::resultCountLabel() const
{
    return d->resultCount;
}

// One is a text of its own because of the singular. In an English locale 0 gives "no matches" or
// "no units", 1 gives "1 unit" and 1234 gives "1,234 units".
QString TMXHudWindow::resultCountText(qsizetype count, bool hasTerm)
{
    if (count == 0)
        return hasTerm ? tr("no matches") : tr("no units");
    //: The number of results, with the thousands grouped as the language does
    return count == 1 ? tr("1 unit") : tr("%1 units").arg(QLocale().toString(count));
}

TarvelTextView *TMXHudWindow::sourceTextView() const
{
    return d->sourceText;
}

TarvelTextView *TMXHudWindow::targetTextView() const
{
    return d->targetText;
}

TMXHudWindowSplitView *TMXHudWindow::splitView() const
{
    return d->split;
}

TMXHudContentView *TMXHudWindow::contentView() const
{
    return d->content;
}

QAbstractButton *TMXHudWindow::closeButton() const
{
    return d->titleBar->closeButton;
}

QMenu *TMXHudWindow::panelMenu() const
{
    return d->panelMenu;
}

QComboBox *TMXHudWindow::sourceLanguagePopUp() const
{
    return d->sourceLanguages;
}

QComboBox *TMXHudWindow::targetLanguagePopUp() const
{
    return d->targetLanguages;
}

void TMXHudWindow::setLanguageEntries(const QList<LanguageEntry> &entries)
{
    fillLanguageList(d->sourceLanguages, entries);
    fillLanguageList(d->targetLanguages, entries);
}

int TMXHudWindow::selectedSourceLanguageIndex() const
{
    return d->sourceLanguages->currentIndex();
}

void TMXHudWindow::setSelectedSourceLanguageIndex(int index)
{
    setSelectedIndex(d->sourceLanguages, index);
}

int TMXHudWindow::selectedTargetLanguageIndex() const
{
    return d->targetLanguages->currentIndex();
}

void TMXHudWindow::setSelectedTargetLanguageIndex(int index)
{
    setSelectedIndex(d->targetLanguages, index);
}

void TMXHudWindow::setSearchPlaceholder(const QString &placeholder)
{
    d->searchField->setPlaceholderText(placeholder);
}

// Shows a mode without choosing it: setChecked() does not emit the group's triggered(), so the
// controller isn't told of a mode it already has.
void TMXHudWindow::setCheckedSearchMode(SearchMode mode)
{
    const QList<QAction *> entries = d->modes->actions();
    const int number = int(mode);
    if (number >= 0 && number < entries.size()) {
        entries[number]->setChecked(true);
        return;
    }
    // A mode without an entry leaves the whole menu unchecked. The group is not exclusive while
    // its entries are cleared, and becomes so again afterwards so that the next mode checks one
    // entry alone.
    d->modes->setExclusive(false);
    for (QAction *entry : entries)
        entry->setChecked(false);
    d->modes->setExclusive(true);
}

void TMXHudWindow::scrollResultsToTop()
{
    d->results->scrollToTop();
}

QString TMXHudWindow::selectedSourceLanguageCode() const
{
    return d->sourceLanguages->currentData().toString();
}

QString TMXHudWindow::selectedTargetLanguageCode() const
{
    return d->targetLanguages->currentData().toString();
}

void TMXHudWindow::toggleCollapse(Qt::KeyboardModifiers modifiers)
{
    const bool alternate = modifiers.testFlag(Qt::AltModifier);
    // Alt reverses the preference. If a click collapses, a plain click toggles the collapse and
    // Alt-click minimizes; if a click minimizes, a plain click minimizes and Alt-click toggles the
    // collapse.
    if (clickCollapses() != alternate)
        isCollapsed() ? uncollapse() : collapse();
    else
        showMinimized();
}

// Shrinks the panel to its title bar and remembers the height taken away. If the panel is 620 high
// and the layout needs 22 without the content, 598 is kept and uncollapse() adds it again.
void TMXHudWindow::collapse()
{
    if (isCollapsed())
        return;
    const QRect frame = geometry();
    d->content->hide();
    d->sizeGrip->hide();
    // The layout has to work out its minimum without the hidden parts now. It writes that into the
    // window's minimum height, which is read next and would otherwise still hold the old value and
    // stop the window from shrinking.
    layout()->activate();
    const int collapsedHeight = minimumHeight();
    d->collapsedContentHeight = frame.height() - collapsedHeight;
    // Keeps the collapsed panel from being made taller by hand, as there is nothing to show below
    // the title bar.
    setMaximumHeight(collapsedHeight);
    setGeometry(frame.x(), frame.y(), frame.width(), collapsedHeight);
    resetCloseBtnTooltip();
}

void TMXHudWindow::uncollapse()
{
    if (!isCollapsed())
        return;
    const QRect frame = geometry();
    const int contentHeight = *d->collapsedContentHeight;
    d->collapsedContentHeight.reset();
    // The limit set by collapse() must go before the geometry is set, or the panel would be held
    // at its collapsed height.
    setMaximumHeight(QWIDGETSIZE_MAX);
    d->content->show();
    d->sizeGrip->show();
    layout()->activate();
    // Position and width are the present ones, so a panel moved while collapsed opens where it is
    // now. The height is what it has now plus what was kept.
    setGeometry(frame.x(), frame.y(), frame.width(), frame.height() + contentHeight);
    resetCloseBtnTooltip();
}

bool TMXHudWindow::isCollapsed() const
{
    return d->collapsedContentHeight.has_value();
}

// Must run after each change of the collapsed state and of the preference, since tool tip and icon
// depend on both. The arrow icon tells what the click will do; a button that minimizes has the
// same icon in either state.
void TMXHudWindow::resetCloseBtnTooltip()
{
    QToolButton *button = d->titleBar->closeButton;
    if (clickCollapses()) {
        button->setToolTip(tr("Click to collapse panel, Alt-click to minimize it"));
        button->setIcon(glyphIcon(isCollapsed() ? Glyph::Expand : Glyph::Collapse));
    } else {
        button->setToolTip(tr("Click to minimize panel, Alt-click to collapse it"));
        button->setIcon(glyphIcon(Glyph::Minimize));
    }
}

void TMXHudWindow::toggleVariantViewCollapse()
{
    isVariantViewCollapsed() ? uncollapseVariantView() : collapseVariantView();
}

// Hides the two text views and makes the panel shorter by just their height and the divider's, so
// the results and the language pane keep their size.
void TMXHudWindow::collapseVariantView()
{
    if (isVariantViewCollapsed())
        return;
    const QRect frame = geometry();
    const QList<int> sizes = d->split->sizes();
    const QWidget *section = d->lowerSection;
    // The height is held within the section's own limits before the divider is added. A section
    // 150 high with a divider of 6 removes 156.
    const int removed = qBound(section->minimumHeight(), section->height(), section->maximumHeight())
        + d->split->handleWidth();
    d->lowerSection->hide();
    d->collapsedVariantHeight = removed;
    // A collapsed panel has no content height to cut, so the amount comes off the height that
    // uncollapse() will add: 598 kept less 156 leaves 442.
    if (isCollapsed()) {
        *d->collapsedContentHeight -= removed;
    } else {
        // The window's minimum height still counts the hidden section until the layout is
        // activated, and could stop the window from getting shorter.
        layout()->activate();
        setGeometry(frame.adjusted(0, 0, 0, -removed));
    }
    // The splitter may have shared the lost height among its parts, so the two upper ones get back
    // the sizes read at the start.
    d->split->setSizes({sizes[0], sizes[1], 0});
    d->variantToggle->setText(tr("Show unit texts"));
}

// The reverse of collapseVariantView(), with the same amount going back to the panel or, while it
// is collapsed, to the height kept for it.
void TMXHudWindow::uncollapseVariantView()
{
    if (!isVariantViewCollapsed())
        return;
    // Read before the section is shown, as activating the layout can already make the window grow
    // to its new minimum, and the height would then be added on top of that.
    const QRect frame = geometry();
    const QList<int> sizes = d->split->sizes();
    const int added = *d->collapsedVariantHeight;
    d->collapsedVariantHeight.reset();
    d->lowerSection->show();
    if (isCollapsed()) {
        *d->collapsedContentHeight += added;
    } else {
        layout()->activate();
        setGeometry(frame.adjusted(0, 0, 0, added));
    }
    // The amount added includes the divider, which is not part of the section: 156 less 6 gives
    // the section its 150 again.
    d->split->setSizes({sizes[0], sizes[1], added - d->split->handleWidth()});
    d->variantToggle->setText(tr("Hide unit texts"));
}

bool TMXHudWindow::isVariantViewCollapsed() const
{
    return d->collapsedVariantHeight.has_value();
}

// Brings the panel back from hidden or minimized and gives it the keyboard as far as asked for.
void TMXHudWindow::bringToFront(Focus focus)
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // The attribute stays on the window once set, so it is written on each call; otherwise a
    // single call with Keep would hold for the later ones too.
    setAttribute(Qt::WA_ShowWithoutActivating, focus == Focus::Keep);
    show();
    raise();
    if (focus == Focus::Keep)
        return;
    activateWindow(); // after show(): a hidden window cannot be activated
    if (focus == Focus::SearchField)
        d->searchField->setFocus(Qt::OtherFocusReason);
}

// Puts the panel where it was last saved, fitted to the screens there are now. Returns false and
// changes nothing when no usable size is saved; missing values read as 0.
bool TMXHudWindow::restoreSavedGeometry()
{
    const QVariantMap saved = Settings::shared().mapValue(AgentSettings::kPanelGeometry);
    const QRect frame(saved.value(QStringLiteral("x")).toInt(), saved.value(QStringLiteral("y")).toInt(),
                      saved.value(QStringLiteral("width")).toInt(), saved.value(QStringLiteral("height")).toInt());
    if (frame.width() <= 0 || frame.height() <= 0)
        return false;
    // The primary screen goes first because placedOnScreens() falls back to the first area when
    // the saved frame touches none.
    QList<QRect> areas;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas.append(screen->availableGeometry());
    }
    // The saved height is that of the open panel. If the panel is collapsed now, it keeps its
    // present height and the rest of the placed height is kept for uncollapse(): 620 placed and 22
    // shown leave 598.
    const QRect placed = placedOnScreens(frame, areas);
    if (isCollapsed())
        *d->collapsedContentHeight = std::max(0, placed.height() - height());
    setGeometry(isCollapsed() ? QRect(placed.topLeft(), QSize(placed.width(), height())) : placed);
    return true;
}

// Stores the frame of the open panel even when it is collapsed, so that what is saved can be read
// back in either state.
void TMXHudWindow::saveGeometryToSettings() const
{
    QRect frame = geometry();
    if (isCollapsed())
        frame.setHeight(frame.height() + *d->collapsedContentHeight);
    Settings::shared().setValue(AgentSettings::kPanelGeometry, QVariantMap{{QStringLiteral("x"), frame.x()},
                                                                           {QStringLiteral("y"), frame.y()},
                                                                           {QStringLiteral("width"), frame.width()},
                                                                           {QStringLiteral("height"), frame.height()}});
}

// Moves the frame onto the area it shares most with, and shrinks it if it is larger than that
// area. With areas of 1920 by 1080 at (0, 0) and 1280 by 1024 at (1920, 0), a 540 by 620 frame at
// (3000, 900) overlaps just the second, by 200 by 124, and ends up at (2660, 404).
QRect TMXHudWindow::placedOnScreens(const QRect &saved, const QList<QRect> &availableAreas)
{
    if (availableAreas.isEmpty())
        return saved;
    QRect room = availableAreas.first();
    qint64 mostShared = 0;
    for (const QRect &area : availableAreas) {
        const QRect shared = area.intersected(saved);
        const qint64 size = shared.isEmpty() ? 0 : qint64(shared.width()) * shared.height();
        // On equal shares the earlier area wins, and with no overlap the first area stays chosen.
        if (size > mostShared) {
            mostShared = size;
            room = area;
        }
    }
    // The size is cut to the area before the position is worked out. That keeps the upper limit of
    // each clamp from falling below the lower one, which std::clamp does not allow.
    const QSize size = saved.size().boundedTo(room.size());
    // The limit is built from left and width because QRect::right() lies one pixel short of that
    // sum.
    const int x = std::clamp(saved.x(), room.left(), room.left() + room.width() - size.width());
    const int y = std::clamp(saved.y(), room.top(), room.top() + room.height() - size.height());
    return QRect(QPoint(x, y), size);
}

bool TMXHudWindow::shouldDrawDragHilite() const
{
    return d->content->drawsDragHilite();
}

// The ending counts in upper and lower case, and it is the part after the last dot: "a.TMX"
// passes, "a.tmx.zip" does not.
bool TMXHudWindow::isDroppableFilePath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.suffix().compare(u"tmx", Qt::CaseInsensitive) == 0;
}

// Leaves out whatever can't be opened here rather than refusing the whole drag: two TMX files
// dragged along with a picture give two paths. Null data gives an empty list.
QStringList TMXHudWindow::droppableFilePaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile() && isDroppableFilePath(url.toLocalFile()))
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool TMXHudWindow::pasteboardContainsADroppableFileURL(const QMimeData *data)
{
    return !droppableFilePaths(data).isEmpty();
}

void TMXHudWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // Moved in by half a pixel so that the one pixel border runs through the middle of the pixels
    // and stays sharp.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    p.fillPath(outline, TarvelHudTheme::windowBackgroundColor());

    p.save();
    // The title gradient is a plain rectangle; the clip keeps it out of the rounded upper corners.
    // It is lifted again before the lines are drawn.
    p.setClipPath(outline);
    QLinearGradient title(0, 0, 0, TitleBarHeight);
    title.setColorAt(0, TarvelHudTheme::titleBarColor().lighter(130));
    title.setColorAt(1, TarvelHudTheme::titleBarColor());
    p.fillRect(QRectF(0, 0, width(), TitleBarHeight), title);
    p.restore();
    // A collapsed panel is all title bar, so there is no content to divide it from.
    if (!isCollapsed()) {
        p.setPen(TarvelHudTheme::borderColor());
        p.drawLine(QPointF(1, TitleBarHeight - 0.5), QPointF(width() - 1, TitleBarHeight - 0.5));
    }
    p.setPen(TarvelHudTheme::borderColor());
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
}

void TMXHudWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Leaves one pixel free for the border: in a panel of 540 by 620 the grip goes to (529, 609).
    // It is raised because the content view covers the same corner.
    d->sizeGrip->move(width() - SizeGripSide - 1, height() - SizeGripSide - 1);
    d->sizeGrip->raise();
}

void TMXHudWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange)
        d->titleBar->update();
    QWidget::changeEvent(event);
}

void TMXHudWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for example when the panel is minimized.
    // The geometry is saved when the program itself hides the panel.
    if (!event->spontaneous())
        saveGeometryToSettings();
}

// Lets the arrow keys pass between the search field and the results. Other events and keys go on
// to the widget that was to have them.
bool TMXHudWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Keys with Shift, Ctrl and the like are left alone, so Shift+Up still extends the selection
    // in the table. The keypad flag is let through because some keyboards and platforms set it on
    // arrow keys.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (watched == d->searchField && (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown))
        return d->moveIntoResults();
    // The row is 0 on the first result and -1 when there is no current one; in both cases there is
    // nothing above to go to. From a lower row the table moves up as usual.
    if (watched == d->results && key->key() == Qt::Key_Up && d->results->currentIndex().row() <= 0) {
        d->searchField->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

// Decides whether the panel takes part in the drag. While a load is running, or without a usable
// action or file, the drag is refused and no highlight is shown.
void TMXHudWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const Qt::DropAction action = safeDropAction(event->possibleActions());
    if (d->isLoading() || action == Qt::IgnoreAction || !pasteboardContainsADroppableFileURL(event->mimeData())) {
        event->ignore();
        return;
    }
    // The action is set here in place of the one the source proposes, which may be a move.
    event->setDropAction(action);
    event->accept();
    d->content->setDrawsDragHilite(true);
}

// Comes after a drag was accepted on entry, so the files aren't looked at again. The action is set
// each time, as each move event starts with the one proposed by the source.
void TMXHudWindow::dragMoveEvent(QDragMoveEvent *event)
{
    event->setDropAction(safeDropAction(event->possibleActions()));
    event->accept();
}

void TMXHudWindow::dragLeaveEvent(QDragLeaveEvent *)
{
    d->content->setDrawsDragHilite(false);
}

void TMXHudWindow::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the highlight has to be turned off here,
    // whether the files are taken or not.
    d->content->setDrawsDragHilite(false);
    const Qt::DropAction action = safeDropAction(event->possibleActions());
    // Checked anew, because a load may have begun while the files were held over the panel.
    const QStringList paths = d->isLoading() || action == Qt::IgnoreAction ? QStringList()
                                                                            : droppableFilePaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
    // The group is switched before the signal goes out, so receivers already find it current. The
    // signal's second value tells whether Shift was held at the drop.
    TMXFileGroups::setCurrentTMXFileGroupTag(TMXFileGroups::OtherTag);
    Q_EMIT tmxFilesDropped(paths, event->modifiers().testFlag(Qt::ShiftModifier));
}
