/*
 * Times a long command and, past the delay, shows a cancellable dialog for it. The run calls the
 * function from progress() repeatedly, and a false result asks it to stop. The window counts as
 * running a long command from construction to destruction.
 */
#include "LongRunProgress.h"

#include "DocumentWindow.h"

#include <QCoreApplication>
#include <QProgressDialog>

LongRunProgress::LongRunProgress(QWidget *window, QString label)
    : m_window(window)
    , m_label(std::move(label))
{
    m_running.start();
    if (auto *document = qobject_cast<DocumentWindow *>(m_window))
        document->setRunningLongCommand(true);
}

LongRunProgress::~LongRunProgress()
{
    // Null if the window, its parent, already deleted it.
    delete m_dialog.data();
    if (auto *document = qobject_cast<DocumentWindow *>(m_window.data()))
        document->setRunningLongCommand(false);
}

UndoableRun::Progress LongRunProgress::progress()
{
    return [this](qint64 done, qint64 total) { return report(done, total); };
}

bool LongRunProgress::report(qint64 done, qint64 total)
{
    if (!m_dialog && !m_cancelled && m_running.hasExpired(m_showAfter))
        showDialog();
    if (m_dialog) {
        // The scale is thousandths: 250 of 2000 gives 125, and a total of 0 gives 0.
        m_dialog->setValue(total > 0 ? int(std::min<qint64>(done, total) * 1000 / total) : 0);
        QCoreApplication::processEvents(); // the cancel button, and the window's painting
        m_cancelled = m_dialog->wasCanceled();
    }
    return !m_cancelled;
}

void LongRunProgress::showDialog()
{
    m_dialog = new QProgressDialog(m_label, QProgressDialog::tr("Cancel"), 0, 1000, m_window);
    m_dialog->setObjectName(QStringLiteral("modificationProgress"));
    m_dialog->setWindowModality(Qt::WindowModal);
    // Otherwise reaching 1000 would reset and hide the dialog while the run still reports.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->show();
}
