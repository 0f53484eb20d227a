/*
 * Edits the notes to add in a table with two choice boxes, filled from the settings when the
 * dialog is made and written back only when it is accepted. The list of note keys ties both
 * directions together: each column holds the value stored under the key at the same position.
 * Cancelling leaves the settings as they were.
 */
#include "AddNotesDialog.h"

#include "EditingSettings.h"

#include <foundation/Settings.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The table's columns, in order: the keys of a note's map.
const QStringList &noteKeys()
{
    static const QStringList keys{QStringLiteral("xml__lang"), QStringLiteral("o_encoding"), QStringLiteral("nodeValue")};
    return keys;
}
} // namespace

AddNotesDialog::AddNotesDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("addNotesDialog"));
    setWindowTitle(tr("Add Notes"));
    auto *layout = new QVBoxLayout(this);
    m_notes = new QTableWidget(0, int(noteKeys().size()), this);
    m_notes->setObjectName(QStringLiteral("notesTable"));
    // These labels must follow the order of noteKeys, which also sets the number of columns.
    m_notes->setHorizontalHeaderLabels({tr("Language"), tr("Encoding"), tr("Note")});
    m_notes->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_notes);

    auto *rowButtons = new QHBoxLayout;
    auto *add = new QPushButton(tr("Add Note"), this);
    auto *remove = new QPushButton(tr("Remove Note"), this);
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch();
    layout->addLayout(rowButtons);
    connect(add, &QPushButton::clicked, this, [this] {
        addRow({});
        // Column 2 is the note's text, opened at once for typing. addRow gives each cell an item
        // even for an empty note, so there is one to edit.
        m_notes->editItem(m_notes->item(m_notes->rowCount() - 1, 2));
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // The current row is -1 when no cell is current.
        if (m_notes->currentRow() >= 0)
            m_notes->removeRow(m_notes->currentRow());
    });

    auto *choices = new QFormLayout;
    m_affects = new QComboBox(this);
    m_affects->setObjectName(QStringLiteral("affects"));
    // The position of a choice is the value saved, so reordering these changes what saved settings
    // mean.
    m_affects->addItems({tr("Selected units"), tr("Displayed units"), tr("All units")});
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("mode"));
    m_mode->addItems({tr("Add to the units' notes"), tr("Replace the units' notes")});
    choices->addRow(tr("Units:"), m_affects);
    choices->addRow(tr("Notes:"), m_mode);
    layout->addLayout(choices);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Add Notes"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Comes last because it fills the table and both boxes.
    showSettings();
}

// Keys missing from the note give empty cells.
void AddNotesDialog::addRow(const QVariantMap &note)
{
    const int row = m_notes->rowCount();
    m_notes->insertRow(row);
    for (int column = 0; column < noteKeys().size(); ++column)
        m_notes->setItem(row, column, new QTableWidgetItem(note.value(noteKeys().at(column)).toString()));
}

void AddNotesDialog::showSettings()
{
    const Settings &settings = Settings::shared();
    for (const QVariant &note : settings.listValue(EditingSettings::kPasteNotesToAdd))
        addRow(note.toMap());
    const qint64 affects = settings.integerValue(EditingSettings::kAddNoteAffects);
    // A saved position outside the list, such as 3 with three choices, falls back to the first.
    m_affects->setCurrentIndex(affects >= 0 && affects < m_affects->count() ? int(affects) : 0);
    // The comparison serves as the position: true is 1, replace, and any other saved mode gives 0,
    // add.
    m_mode->setCurrentIndex(settings.integerValue(EditingSettings::kAddNoteMode) == EditingSettings::AddNoteModeReplace);
}

void AddNotesDialog::accept()
{
    QVariantList notes;
    for (int row = 0; row < m_notes->rowCount(); ++row) {
        QVariantMap note;
        for (int column = 0; column < noteKeys().size(); ++column) {
            const QTableWidgetItem *item = m_notes->item(row, column);
            const QString text = item ? item->text() : QString();
            // A note's own blanks are its text; a code's are typing slips.
            note.insert(noteKeys().at(column), noteKeys().at(column) == u"nodeValue" ? text : text.trimmed());
        }
        // Only a text of no characters drops the row: one of blanks alone is kept, while a row
        // with just a language is not.
        if (!note.value(QStringLiteral("nodeValue")).toString().isEmpty())
            notes.append(note);
    }
    Settings &settings = Settings::shared();
    settings.setValue(EditingSettings::kPasteNotesToAdd, notes);
    settings.setValue(EditingSettings::kAddNoteAffects, m_affects->currentIndex());
    settings.setValue(EditingSettings::kAddNoteMode, m_mode->currentIndex() == 1 ? EditingSettings::AddNoteModeReplace : 0);
    // Closes the dialog only after the settings are written, so whoever reacts to the acceptance
    // reads the new values.
    QDialog::accept();
}
