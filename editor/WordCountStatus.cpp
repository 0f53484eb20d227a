/*
 * Builds one status bar text from the results of an asynchronous word counter. Changes to the
 * counts, the counting state, importing, either language or the arranged units all lead to the
 * same method, which rebuilds the whole text from current state, so the order in which the signals
 * arrive does not matter. When the window gets another units controller, the arrangement signal is
 * moved to it and the counter is told about it before the text is rebuilt.
 */
#include "WordCountStatus.h"

#include "DocumentWindow.h"

#include <document/TMXAsyncWordCounter.h>
#include <document/TMXDocument.h>
#include <store/RecordListController.h>

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>
#include <climits>

namespace {
int pluralOf(qint64 n)
{
    // The count that tr() takes is an int, so a larger one stops at INT_MAX instead of wrapping to
    // a negative number.
    return int(std::min<qint64>(n, INT_MAX));
}
} // namespace

WordCountStatus::WordCountStatus(DocumentWindow *window)
    : QObject(window)
    , m_window(window)
    , m_counter(TMXAsyncWordCounter::of(window->document()))
    , m_label(new QLabel(window))
{
    m_label->setObjectName(QStringLiteral("wordCounts"));
    window->statusBar()->addWidget(m_label);
    connect(m_counter, &TMXAsyncWordCounter::countsChanged, this, &WordCountStatus::showCounts);
    connect(m_counter, &TMXAsyncWordCounter::countingChanged, this, &WordCountStatus::showCounts);
    connect(window->document(), &TMXDocument::isImportingChanged, this, &WordCountStatus::showCounts);
    connect(window->document(), &TMXDocument::sourceLanguageChanged, this, &WordCountStatus::showCounts);
    connect(window->document(), &TMXDocument::targetLanguageChanged, this, &WordCountStatus::showCounts);
    connect(window, &DocumentWindow::unitsControllerChanged, this, &WordCountStatus::followUnits);

    QAction *recount = window->menu(DocumentWindow::Menu::View)->addAction(tr("Count Words Again"));
    recount->setObjectName(QStringLiteral("recountWordsAction"));
    connect(recount, &QAction::triggered, this, [this] {
        if (m_counter)
            m_counter->recount();
    });
    window->addChangingAction(recount);

    // The signal reports only later changes, so the present controller is taken here, which also
    // shows the first text.
    followUnits(window->unitsController());
}

void WordCountStatus::followUnits(RecordListController *units)
{
    // Otherwise the former controller, if still alive, would go on triggering rebuilds. On the
    // first call the connection is empty and this does nothing.
    QObject::disconnect(m_unitsConnection);
    m_units = units;
    if (units)
        m_unitsConnection = connect(units, &ListController::arrangedObjectsChanged, this, &WordCountStatus::showCounts);
    if (m_counter)
        m_counter->setDisplayedUnits(units);
    showCounts();
}

QString WordCountStatus::text() const
{
    return m_label->text();
}

void WordCountStatus::showCounts()
{
    // The counter pointer turns null by itself once the counter is destroyed.
    if (!m_counter || m_window->document()->isImporting()) {
        m_label->clear();
        return;
    }
    QString text = describe(m_counter->fileCounts());
    if (isFiltered())
        text = tr("%1 · displayed: %2").arg(text, describe(m_counter->displayedCounts()));
    if (m_counter->isCounting())
        text = tr("%1 (counting…)").arg(text);
    m_label->setText(text);
}

// "12,345 words (English 5,000, German 7,000), 67,890 characters"
QString WordCountStatus::describe(const WordCounts &counts) const
{
    const QLocale locale;
    const TMXDocument *document = m_window->document();
    const QString source = document->sourceLanguage();
    const QString target = document->targetLanguage();
    QStringList byLanguage;
    if (!source.isEmpty())
        byLanguage << tr("%1 %2").arg(source, locale.toString(counts.sourceWords));
    // A language that is both source and target is listed once, with its source words. With
    // neither language set, the brackets are left out.
    if (!target.isEmpty() && target != source)
        byLanguage << tr("%1 %2").arg(target, locale.toString(counts.targetWords));
    QString words = tr("%Ln words", nullptr, pluralOf(counts.words));
    if (!byLanguage.isEmpty())
        words = tr("%1 (%2)").arg(words, byLanguage.join(tr(", ")));
    return tr("%1, %2").arg(words, tr("%Ln characters", nullptr, pluralOf(counts.characters)));
}

bool WordCountStatus::isFiltered() const
{
    // Compares sizes only: 40 arranged of 100 is filtered, while a filter that lets all 100
    // through is not.
    return m_units && m_units->arrangedObjects().size() < m_units->content().size();
}
