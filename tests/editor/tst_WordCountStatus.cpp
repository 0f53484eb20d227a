/*
 * Checks the word and character counts in a document window's status bar against figures worked
 * out by hand. Each test writes a memory, opens it through a fresh DocumentController and compares
 * the label's whole text with the one that counts() builds. The label is updated some time after
 * the change, so the comparisons retry until it matches or time runs out.
 */
#include <TestRunner.h>

#include "EditorFixtures.h"

#include <editor/DocumentController.h>
#include <editor/DocumentWindow.h>
#include <foundation/Predicate.h>
#include <store/RecordListController.h>
#include <text/TMXLanguageCodeTransformer.h>

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>

using namespace DocumentFixtures;
using namespace EditorFixtures;

/*
 * The counts in a document window's status bar: the file's words by language and characters,
 * the displayed units' while a filter hides some, kept current as the user edits and filters.
 */
class tst_WordCountStatus : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<DocumentController> m_controller;

    // "English 3, German 3" with the names the document shows.
    static QString byLanguage(int english, int german)
    {
        // Takes the names from the transformer instead of fixed words, so the expected text
        // follows whatever display name it gives.
        const auto name = [](const char *code) {
            return TMXLanguageCodeTransformer::languageCodeToDisplayName(QLatin1String(code), false, false);
        };
        return QStringLiteral("%1 %2, %3 %4").arg(name("en")).arg(english).arg(name("de")).arg(german);
    }

    static QString counts(int words, int english, int german, int characters)
    {
        // arg() fills the lowest marker left, so the calls follow the order of the markers:
        // counts(12, 6, 6, 42) gives "12 words (English 6, German 6), 42 characters".
        return QStringLiteral("%1 words (%2), %3 characters").arg(words).arg(byLanguage(english, german)).arg(characters);
    }

    static QString shown(DocumentWindow &window)
    {
        const auto *label = window.findChild<QLabel *>(QStringLiteral("wordCounts"));
        // A missing label thus fails the comparison with a readable text instead of crashing the
        // test.
        return label ? label->text() : QStringLiteral("(no label)");
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_controller = std::make_unique<DocumentController>();
    }

    void cleanup() { m_controller.reset(); }

    void followsEditsAndTheFilter()
    {
        DocumentWindow *window = m_controller->openDocument(writeFile(QDir(m_dir.path()), QStringLiteral("counts.tmx"), tmx(3)));
        QVERIFY(window);
        waitForRead(*window->document());
        // "Source 1" has 2 words and 8 characters, "Ziel 1" has 2 and 6. That is 4 words and 14
        // characters a unit, and 12 and 42 for three.
        const QString whole = counts(12, 6, 6, 42);
        QTRY_COMPARE(shown(*window), whole);

        RecordListController *units = window->unitsController();
        units->setFilterPredicate(Predicate::compare(QStringLiteral("sourceLanguageText"), Predicate::StringOperator::Equals,
                                                     QStringLiteral("Source 2")));
        QTRY_COMPARE(shown(*window), whole + QStringLiteral(" · displayed: ") + counts(4, 2, 2, 14));

        QAbstractItemModel *model = window->unitsTable()->model();
        // Row 0 is the one unit the filter shows. "Ziel 2" becomes "Ziel zwei drei": one word and
        // 8 characters more, so 42 turns into 50 for the file and 14 into 22 for the displayed
        // unit.
        QVERIFY(model->setData(model->index(0, 1), QStringLiteral("Ziel zwei drei")));
        QTRY_COMPARE(shown(*window), counts(13, 6, 7, 50) + QStringLiteral(" · displayed: ") + counts(5, 2, 3, 22));

        // An empty predicate shows all units again, and the displayed part disappears from the
        // label.
        units->setFilterPredicate({});
        QTRY_COMPARE(shown(*window), counts(13, 6, 7, 50));

        auto *recount = window->findChild<QAction *>(QStringLiteral("recountWordsAction"));
        QVERIFY(recount && recount->isEnabled());
        // A full recount must agree with the figures that were kept up through the edit.
        recount->trigger();
        QTRY_COMPARE(shown(*window), counts(13, 6, 7, 50));
    }

    // A revert makes a new unit list, which the counts follow.
    void followsTheListAfterARevert()
    {
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("revert.tmx"), tmx(3));
        DocumentWindow *window = m_controller->openDocument(path);
        QVERIFY(window);
        waitForRead(*window->document());
        QTRY_COMPARE(shown(*window), counts(12, 6, 6, 42));
        // Replaces the file behind the open document; only a revert brings in the fourth unit,
        // giving 4 × 4 words and 4 × 14 characters.
        writeFile(QDir(m_dir.path()), QStringLiteral("revert.tmx"), tmx(4));
        AlertAnswerer alerts;
        QVERIFY(window->revert());
        waitForRead(*window->document());
        QTRY_COMPARE(shown(*window), counts(16, 8, 8, 56));
        // "Source 4" exists only in the new list, so counts still tied to the old one could not
        // show this unit.
        window->unitsController()->setFilterPredicate(Predicate::compare(
            QStringLiteral("sourceLanguageText"), Predicate::StringOperator::Equals, QStringLiteral("Source 4")));
        QTRY_COMPARE(shown(*window), counts(16, 8, 8, 56) + QStringLiteral(" · displayed: ") + counts(4, 2, 2, 14));
    }
};

TARVEL_TEST_CLASS(tst_WordCountStatus)
#include "tst_WordCountStatus.moc"
