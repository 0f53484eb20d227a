#pragma once

#include <agent/agent_export.h>

#include <lookup/DefaultLanguages.h>
#include <lookup/LookupView.h>

#include <foundation/SortDescriptor.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QAbstractItemModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QTableView;
class SpinningProgressIndicator;
class TMXHudContentView;
class TMXHudWindowSplitView;
class TarvelTextView;
class LookupController;

/*
 * The lookup panel: a dark, translucent, frameless floating window with its own title bar.
 * Below the search field (with its search-mode menu), the file-group pop-up and the progress
 * indicator, a split view holds the results table, the two language lists, and the lower
 * section with the selected unit's source and target texts.
 *
 * The title bar's close button collapses the panel to its title bar (and expands it again) or
 * minimises it; "miniaturizeCollapses" says which a plain click does, and an Alt-click does the
 * other. TMX files dropped on the panel are announced for loading: a plain drop adds them to
 * what is loaded, a drop with Shift held replaces it. The panel's menu offers the status menu's
 * commands for desktops without a tray.
 *
 * Keyboard: Down or Page Down in the search field goes to the results (selecting the first
 * when none is), Up on the first result goes back; Escape asks for the panel to be put away.
 * A click on a column's header orders the results by that column (see setColumnOrderings), a
 * second click gives back the search mode's order. The number of results shows below them.
 */
class TARVEL_AGENT_EXPORT TMXHudWindow final : public QWidget, public LookupView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXHudWindow)
public:
    using LanguageEntry = ::LanguageEntry;

    static constexpr int TitleBarHeight = 22;

    explicit TMXHudWindow(QWidget *parent = nullptr);
    ~TMXHudWindow() override;

    // Makes the panel the controller's view: typing sets its term, Return is the search
    // field's action, a choice from the mode menu changes its mode, and the progress indicator
    // turns while it loads. A term set elsewhere shows in the field. Null unwires.
    void setController(LookupController *controller);
    LookupController *controller() const;

    QLineEdit *searchField() const;
    // The entries' data are the modes' numbers.
    QMenu *searchModeMenu() const;
    static QString searchModeTitle(SearchMode mode);
    // Filled by its owner; the panel only shows it.
    QComboBox *fileGroupPopUp() const;
    SpinningProgressIndicator *progressIndicator() const;
    // Beside the progress indicator: how far a load is (empty: hidden); the indicator turns
    // while there is any.
    void setLoadProgress(const QString &progress);
    QString loadProgress() const;
    QTableView *resultsView() const;
    void setResultsModel(QAbstractItemModel *model);
    // The order a click on the header of column i gives the result list; the next click
    // gives back the order it had. That order comes back too when a search mode is chosen, and
    // when the controller orders the list otherwise; a new term keeps the column's order.
    void setColumnOrderings(const QList<SortDescriptor> &orderings);
    // The column whose order the results are in; -1 for the search mode's order.
    int orderedColumn() const;
    void toggleColumnOrdering(int column);
    QLabel *resultCountLabel() const;
    // "5,160 units", "1 unit", "no matches" for a term that found nothing, "no units" without one.
    static QString resultCountText(qsizetype count, bool hasTerm);
    TarvelTextView *sourceTextView() const;
    TarvelTextView *targetTextView() const;
    TMXHudWindowSplitView *splitView() const;
    TMXHudContentView *contentView() const;
    QAbstractButton *closeButton() const;
    QMenu *panelMenu() const;

    QComboBox *sourceLanguagePopUp() const;
    QComboBox *targetLanguagePopUp() const;
    // Both language lists offer these entries, in this order. A list keeps its selected code
    // when the new entries hold it, and otherwise selects nothing.
    void setLanguageEntries(const QList<LanguageEntry> &entries);
    // -1 selects nothing; neither setter announces a choice.
    int selectedSourceLanguageIndex() const;
    void setSelectedSourceLanguageIndex(int index);
    int selectedTargetLanguageIndex() const;
    void setSelectedTargetLanguageIndex(int index);

    void setSearchPlaceholder(const QString &placeholder) override;
    void setCheckedSearchMode(SearchMode mode) override;
    void scrollResultsToTop() override;
    QString selectedSourceLanguageCode() const override;
    QString selectedTargetLanguageCode() const override;

    // What the close button does, with the modifiers held at the click.
    void toggleCollapse(Qt::KeyboardModifiers modifiers);
    // Shrinks to the title bar, keeping the top edge.
    void collapse();
    // Back to the height it had, keeping the top edge.
    void uncollapse();
    bool isCollapsed() const;
    // From "miniaturizeCollapses"; the panel also follows changes of that setting.
    void resetCloseBtnTooltip();

    // The lower section leaves the split view, and the panel gets shorter by its height;
    // expanding puts it back as it was, the panel as tall as before.
    void toggleVariantViewCollapse();
    void collapseVariantView();
    void uncollapseVariantView();
    bool isVariantViewCollapsed() const;

    // Where the keyboard goes when the panel is brought to the front: it stays with the program
    // in front, it goes to the panel, or to the panel with the typing focus in the search field.
    enum class Focus { Keep, Panel, SearchField };
    // Shows the panel (also when minimised) above other windows.
    void bringToFront(Focus focus);

    // Where the panel goes at its first showing: the frame it had when last put away
    // (AgentSettings::kPanelGeometry), kept within the screen it lands on. False when none is saved.
    bool restoreSavedGeometry();
    // The expanded frame: a panel collapsed to its title bar is saved at its full height.
    void saveGeometryToSettings() const;
    // `saved` within the available area of the screen holding most of it (the primary screen,
    // at index 0, when none does), shrunk to fit there.
    static QRect placedOnScreens(const QRect &saved, const QList<QRect> &availableAreas);

    bool shouldDrawDragHilite() const;
    // A file or folder exists there and its extension is "tmx" in any case.
    static bool isDroppableFilePath(const QString &path);
    // The droppable paths among the data's local file URLs, in order.
    static QStringList droppableFilePaths(const QMimeData *data);
    static bool pasteboardContainsADroppableFileURL(const QMimeData *data);

Q_SIGNALS:
    // Files dropped on the panel, to be loaded as a group of their own ("[Other]", whose tag
    // the panel has stored in "currentTMXFileGroupTag"); `replace` clears what is loaded first.
    void tmxFilesDropped(const QStringList &paths, bool replace);
    // The user chose an entry of a language list.
    void sourceLanguageChosen(const QString &languageCode);
    void targetLanguageChosen(const QString &languageCode);
    // Escape: put the panel away, so that the program behind it has the keyboard again.
    void dismissRequested();
    void preferencesRequested();
    void aboutRequested();
    void quitRequested();
    void openDocumentRequested();
    void searchOpenDocumentsRequested();
    // The panel menu's "Open Recent" is about to show: time to fill it.
    void recentDocumentsMenuAboutToShow(QMenu *menu);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
