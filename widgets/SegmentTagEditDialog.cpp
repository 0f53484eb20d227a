/*
 * Asks for one tag's markup in a modal dialog. The static call builds the dialog on the stack,
 * runs it and reads the field only after acceptance.
 */
#include "SegmentTagEditDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

SegmentTagEditDialog::SegmentTagEditDialog(const QString &markup, QWidget *parent)
    : QDialog(parent)
    , m_field(new QLineEdit(markup, this))
{
    setWindowTitle(tr("Edit Tag"));
    setModal(true);
    m_field->setObjectName(QStringLiteral("segmentTag"));
    // Room for about 40 average characters; longer markup scrolls within the field.
    m_field->setMinimumWidth(m_field->fontMetrics().averageCharWidth() * 40);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QFormLayout(this);
    layout->addRow(tr("Tag:"), m_field);
    layout->addRow(buttons);
}

SegmentTagEditDialog::~SegmentTagEditDialog() = default;

QString SegmentTagEditDialog::markup() const
{
    return m_field->text();
}

std::optional<QString> SegmentTagEditDialog::editMarkup(QWidget *parent, const QString &markup)
{
    SegmentTagEditDialog dialog(markup, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The text comes back as typed. An emptied field is still a confirmed answer, distinct from
    // the none of a cancelled dialog.
    return dialog.markup();
}
