/*
 * Builds a form whose controls are each tied to a settings key through SettingsBinding, so the
 * choices live in the settings and the dialog hands its caller nothing but a result code. Each
 * bound control also takes its key as its object name. The constructor does all the work; after
 * that the bindings and two button connections carry the dialog.
 */
#include "BatchModificationDialog.h"

#include "SettingsBinding.h"

#include <document/ModificationSettings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

BatchModificationDialog::BatchModificationDialog(const QStringList &languages, QWidget *parent)
    : QDialog(parent)
{
    using namespace ModificationSettings;
    setWindowTitle(tr("Batch Modification"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto *scope = new QComboBox(this);
    scope->setObjectName(kBatchAffectedTUs);
    // The number is the item's data, apart from its translated text and its row, so a reworded
    // entry keeps its meaning.
    scope->addItem(tr("Selected units"), 0);
    scope->addItem(tr("Displayed units"), 1);
    scope->addItem(tr("All units"), 2);
    SettingsBinding::bindData(scope, kBatchAffectedTUs);
    form->addRow(tr("Modify:"), scope);
    layout->addLayout(form);

    // Makes one bound check box, adds it below the previous one and returns it, so that the
    // language control can follow one of them.
    const auto check = [this, layout](const QString &title, QLatin1String key) {
        auto *box = new QCheckBox(title, this);
        box->setObjectName(key);
        SettingsBinding::bind(box, key);
        layout->addWidget(box);
        return box;
    };
    check(tr("Remove variants in neither the source nor the target language"), kBatchRemoveNonSourceOrTargetVariants);
    QCheckBox *specific = check(tr("Remove the variants in this language:"), kBatchRemoveSpecificVariants);
    auto *language = new QComboBox(this);
    language->setObjectName(kBatchVariantToRemove);
    language->setEditable(true);
    language->addItems(languages);
    SettingsBinding::bindText(language, kBatchVariantToRemove);
    layout->addWidget(language);
    // toggled comes only on a change, so the state the box already has must be applied once by
    // hand before the connection takes over.
    language->setEnabled(specific->isChecked());
    connect(specific, &QCheckBox::toggled, language, &QWidget::setEnabled);
    check(tr("Remove variants made only of digits"), kBatchRemoveNumericVariants);
    check(tr("Remove variants made only of punctuation"), kBatchRemovePunctuationVariants);
    check(tr("Remove variants made only of digits and punctuation"), kBatchRemoveNumericOrPunctuationVariants);
    check(tr("Remove inline tags"), kBatchStripTags);
    check(tr("Trim whitespace at both ends"), kBatchTrimVariants);
    check(tr("Delete units without a source or target variant"), kBatchRemoveNonSourceOrTargetTUVs);
    check(tr("Delete units without text"), kBatchRemoveEmptyTUs);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *run = buttons->addButton(tr("Modify"), QDialogButtonBox::AcceptRole);
    run->setObjectName(QStringLiteral("runButton"));
    run->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(run, &QPushButton::clicked, this, [this] { done(Run); });
    // Close is 0, the same value as QDialog::Rejected, so Escape and Cancel end with the same
    // code.
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(Close); });
    layout->addWidget(buttons);
}
