/*
 * Builds the search and replace dialog from controls that are each bound to one settings key, so
 * the choices live in the settings and not in the dialog. Small helpers create, name and bind a
 * control, and the constructor lays the results out. The dialog does no replacing: it ends with a
 * code, and its caller reads the choices from the settings. As edits are written at once, Cancel
 * does not take them back.
 */
#include "SearchReplaceDialog.h"

#include "SettingsBinding.h"

#include <document/ModificationSettings.h>
#include <document/TMXSearchReplace.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using namespace ModificationSettings;

// The key doubles as the object name, here and in the two helpers below, so a control can be found
// by the setting it edits.
QCheckBox *boundBox(const QString &title, QLatin1String key, QWidget *parent)
{
    auto *box = new QCheckBox(title, parent);
    box->setObjectName(key);
    SettingsBinding::bind(box, key);
    return box;
}

QLineEdit *boundField(QLatin1String key, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(key);
    SettingsBinding::bind(field, key);
    return field;
}

QComboBox *boundChoice(QLatin1String key, const QList<std::pair<QString, int>> &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(key);
    // The items must be in place before bindData, which looks up the stored value among them at
    // once.
    for (const auto &[title, value] : items)
        box->addItem(title, value);
    SettingsBinding::bindData(box, key);
    return box;
}

// The fields a replacement reaches, a row each, in units and in their variants.
QGroupBox *fieldChoices(QWidget *parent)
{
    auto *group = new QGroupBox(SearchReplaceDialog::tr("Replace in"), parent);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(SearchReplaceDialog::tr("Units"), group), 0, 1);
    grid->addWidget(new QLabel(SearchReplaceDialog::tr("Variants"), group), 0, 2);
    struct Row
    {
        QString title;
        QLatin1String unitKey, variantKey;
    };
    // Marks a column that gets no checkbox: identifiers exist only for units here, language codes
    // only for variants.
    const QLatin1String none;
    const QList<Row> rows{
        {SearchReplaceDialog::tr("Notes"), kInTUNotes, kVariantNoteText},
        {SearchReplaceDialog::tr("Property types"), kInTUPropertyType, kVariantPropertyType},
        {SearchReplaceDialog::tr("Property values"), kInTUPropertyText, kVariantPropertyText},
        {SearchReplaceDialog::tr("Identifiers"), kInTUIdentifier, none},
        {SearchReplaceDialog::tr("Data types"), kInTUDataType, kVariantDataType},
        {SearchReplaceDialog::tr("Creation tools"), kInTUCreationTool, kVariantCreationTool},
        {SearchReplaceDialog::tr("Creators"), kInTUCreator, kVariantCreator},
        {SearchReplaceDialog::tr("Changers"), kInTUChanger, kVariantChanger},
        {SearchReplaceDialog::tr("Language codes"), none, kVariantLanguage},
    };
    // Row 0 holds the column headings. The nine rows of the list fill 1 to 9, so the controls
    // after the loop start at row 10.
    int at = 1;
    for (const Row &row : rows) {
        grid->addWidget(new QLabel(row.title, group), at, 0);
        if (!row.unitKey.isEmpty())
            grid->addWidget(boundBox({}, row.unitKey, group), at, 1);
        if (!row.variantKey.isEmpty())
            grid->addWidget(boundBox({}, row.variantKey, group), at, 2);
        ++at;
    }
    // The checkbox uses the current row and the field after it moves on, so the two share a row:
    // 10 for units, 11 for variants. The field spans both checkbox columns.
    grid->addWidget(boundBox(SearchReplaceDialog::tr("Only unit properties of type:"), kInTUPropertyTextRestrictToType, group),
                    at, 0);
    grid->addWidget(boundField(kInTUPropertyTextType, group), at++, 1, 1, 2);
    grid->addWidget(
        boundBox(SearchReplaceDialog::tr("Only variant properties of type:"), kVariantPropertyTextRestrictToType, group), at, 0);
    grid->addWidget(boundField(kVariantPropertyTextType, group), at++, 1, 1, 2);
    grid->addWidget(boundBox(SearchReplaceDialog::tr("Variant text"), kVariantText, group), at, 0);
    // Data -1 is also what bindData falls back to: a stored 0 or 5 shows as "of all variants", and
    // only 1 selects the other item.
    grid->addWidget(boundChoice(kSearchVariantTextScope,
                                {{SearchReplaceDialog::tr("of all variants"), -1},
                                 {SearchReplaceDialog::tr("of the source and target variants"), 1}},
                                group),
                    at, 1, 1, 2);
    return group;
}
} // namespace

SearchReplaceDialog::SearchReplaceDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Search and Replace"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(tr("Search for:"), boundField(kSearchFor, this));
    form->addRow(tr("Replace with:"), boundField(kReplaceWith, this));
    form->addRow(QString(), boundBox(tr("Match letter case"), kCaseSensitive, this));
    // These numbers are the cases of TextCommands::searchReplaceUnits, so change both together. A
    // stored value outside the list, such as 7, shows as "No units", which agrees with the empty
    // list that function gives for it.
    form->addRow(tr("In:"), boundChoice(kTranslationUnitScope,
                                        {{tr("All units"), 0}, {tr("Displayed units"), 1}, {tr("Selected units"), 2},
                                         {tr("No units"), -1}},
                                        this));
    layout->addLayout(form);
    layout->addWidget(fieldChoices(this));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *reset = buttons->addButton(tr("Reset"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("resetButton"));
    QPushButton *run = buttons->addButton(tr("Replace"), QDialogButtonBox::AcceptRole);
    run->setObjectName(QStringLiteral("runButton"));
    run->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    // Only the settings are reset; the controls follow through their bindings, and the dialog
    // stays open.
    connect(reset, &QPushButton::clicked, this, [] { TMXSearchReplace::resetDialogSettings(); });
    connect(run, &QPushButton::clicked, this, [this] { done(Run); });
    // Escape gives the same code, since QDialog::reject ends with 0.
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(Close); });
    layout->addWidget(buttons);
}
