/*
 * Builds the form for an advanced search and converts between its widgets and a map of settings.
 * Each group has a switch, an all-or-any choice and rows of conditions; settings() reads them out,
 * and setSettings() rebuilds the rows from such a map. No list of rows is kept: they are found
 * through the group's layout, and their fields by object name, so makeRow, rowsOf and setSettings
 * must agree on those names. The panel does no searching itself but emits signals for its buttons.
 */
#include "AdvancedSearchPanel.h"

#include <document/DocumentSearch.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace DocumentSearch;

namespace {
// The position of a choice is what a row saves, so the order here is part of the saved settings.
// Position 1 of the variant list, the source text, is also the default that makeRow and
// setSettings name by number. Rows of the Properties group have no such box.
QStringList whatChoices(AdvancedSearchPanel::Group group)
{
    if (group == AdvancedSearchPanel::Group::VariantText)
        return {AdvancedSearchPanel::tr("Any variant's text"), AdvancedSearchPanel::tr("Source text"),
                AdvancedSearchPanel::tr("Target text"), AdvancedSearchPanel::tr("Variant creator"),
                AdvancedSearchPanel::tr("Variant creation tool"), AdvancedSearchPanel::tr("Variant changer"),
                AdvancedSearchPanel::tr("Variant language"), AdvancedSearchPanel::tr("Variant note"),
                AdvancedSearchPanel::tr("Variant property type"), AdvancedSearchPanel::tr("Variant property value")};
    return {AdvancedSearchPanel::tr("Creator"), AdvancedSearchPanel::tr("Creation tool"), AdvancedSearchPanel::tr("Changer"),
            AdvancedSearchPanel::tr("Segmentation type"), AdvancedSearchPanel::tr("Note"),
            AdvancedSearchPanel::tr("Property type"), AdvancedSearchPanel::tr("Property value")};
}

// Positions stand for the values of How, as makeRow selects How::Contains by its number, so both
// must keep the same order.
QStringList howChoices()
{
    return {AdvancedSearchPanel::tr("matches"),     AdvancedSearchPanel::tr("does not match"),
            AdvancedSearchPanel::tr("begins with"), AdvancedSearchPanel::tr("ends with"),
            AdvancedSearchPanel::tr("contains"),    AdvancedSearchPanel::tr("does not contain")};
}

QComboBox *comboBox(QWidget *parent, const QString &name, const QStringList &choices, int current)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(choices);
    box->setCurrentIndex(current);
    return box;
}

QLatin1String rowsKey(AdvancedSearchPanel::Group group)
{
    switch (group) {
    case AdvancedSearchPanel::Group::VariantText: return kVariantTextRows;
    case AdvancedSearchPanel::Group::UnitValues: return kUnitValueRows;
    case AdvancedSearchPanel::Group::Properties: return kPropertyRows;
    }
    // Reached only with a value outside the enumeration; the same holds for the two functions
    // below.
    return kVariantTextRows;
}

// The key doubles as the object name of the group's box, so changing it renames the widget as
// well.
QLatin1String switchKey(AdvancedSearchPanel::Group group)
{
    switch (group) {
    case AdvancedSearchPanel::Group::VariantText: return kSearchVariantText;
    case AdvancedSearchPanel::Group::UnitValues: return kSearchUnitValues;
    case AdvancedSearchPanel::Group::Properties: return kSearchProperties;
    }
    return kSearchVariantText;
}

QLatin1String allOrAnyKey(AdvancedSearchPanel::Group group)
{
    switch (group) {
    case AdvancedSearchPanel::Group::VariantText: return kVariantTextAllOrAny;
    case AdvancedSearchPanel::Group::UnitValues: return kUnitValuesAllOrAny;
    case AdvancedSearchPanel::Group::Properties: return kPropertiesAllOrAny;
    }
    return kVariantTextAllOrAny;
}

// Sets the order of the groups on the panel. Their values also index m_groups and the titles, so
// they must stay small and without gaps.
constexpr AdvancedSearchPanel::Group kGroups[] = {AdvancedSearchPanel::Group::VariantText,
                                                  AdvancedSearchPanel::Group::UnitValues,
                                                  AdvancedSearchPanel::Group::Properties};
} // namespace

AdvancedSearchPanel::AdvancedSearchPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("advancedSearchPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Units that match:"), this));
    m_andOr = comboBox(this, QStringLiteral("andOr"), {tr("all switched-on groups"), tr("any switched-on group")}, 0);
    top->addWidget(m_andOr);
    top->addStretch();
    auto *search = new QPushButton(tr("Search"), this);
    search->setObjectName(QStringLiteral("advancedSearchButton"));
    search->setDefault(true);
    auto *clear = new QPushButton(tr("Show All"), this);
    auto *close = new QPushButton(tr("Close"), this);
    top->addWidget(search);
    top->addWidget(clear);
    top->addWidget(close);
    layout->addLayout(top);
    connect(search, &QPushButton::clicked, this, &AdvancedSearchPanel::searchRequested);
    connect(clear, &QPushButton::clicked, this, &AdvancedSearchPanel::clearRequested);
    connect(close, &QPushButton::clicked, this, &AdvancedSearchPanel::closeRequested);
    // Indexed by the group's value, so the titles follow the order of the enumeration.
    const QString titles[] = {tr("Variant text"), tr("Unit values"), tr("Properties")};
    for (Group group : kGroups) {
        // The view has to be stored before addRow, which reaches the group's box and layout
        // through m_groups.
        m_groups[int(group)] = buildGroup(group, titles[int(group)]);
        layout->addWidget(m_groups[int(group)].box);
        addRow(group);
    }
}

AdvancedSearchPanel::GroupView AdvancedSearchPanel::buildGroup(Group group, const QString &title)
{
    GroupView view;
    view.box = new QGroupBox(title, this);
    view.box->setObjectName(QLatin1String(switchKey(group)));
    view.box->setCheckable(true);
    // A group starts switched off. Qt disables the contents of an unchecked box but keeps them, so
    // its rows are still there when it is switched on again, and settings() saves them meanwhile.
    view.box->setChecked(false);
    auto *layout = new QVBoxLayout(view.box);
    auto *head = new QHBoxLayout;
    view.allOrAny = comboBox(view.box, QStringLiteral("allOrAny"), {tr("Any row may hold (OR)"), tr("All rows must hold (AND)")}, 0);
    head->addWidget(view.allOrAny);
    head->addStretch();
    auto *add = new QToolButton(view.box);
    add->setText(tr("Add Row"));
    head->addWidget(add);
    layout->addLayout(head);
    view.rows = new QVBoxLayout;
    layout->addLayout(view.rows);
    // Captures the group rather than the view, which is a local that no longer exists when the
    // button is clicked.
    connect(add, &QToolButton::clicked, this, [this, group] { addRow(group); });
    return view;
}

// Gives the row back so that setSettings can fill in its fields.
QWidget *AdvancedSearchPanel::addRow(Group group)
{
    QWidget *row = makeRow(group);
    m_groups[int(group)].rows->addWidget(row);
    return row;
}

QWidget *AdvancedSearchPanel::makeRow(Group group)
{
    // As a child of the group's box, the row is deleted with it if nothing removes it sooner.
    auto *row = new QWidget(m_groups[int(group)].box);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (group == Group::Properties) {
        auto *type = new QLineEdit(row);
        type->setObjectName(QStringLiteral("type"));
        type->setPlaceholderText(tr("Property type"));
        layout->addWidget(type);
        layout->addWidget(comboBox(row, QStringLiteral("where"), {tr("of the unit"), tr("of a variant")}, 0));
    } else {
        layout->addWidget(comboBox(row, QStringLiteral("what"), whatChoices(group), group == Group::VariantText ? 1 : 0));
    }
    layout->addWidget(comboBox(row, QStringLiteral("how"), howChoices(), int(How::Contains)));
    auto *matchCase = new QCheckBox(tr("Match case"), row);
    matchCase->setObjectName(QStringLiteral("case"));
    layout->addWidget(matchCase);
    auto *text = new QLineEdit(row);
    text->setObjectName(QStringLiteral("text"));
    layout->addWidget(text, 1);
    connect(text, &QLineEdit::returnPressed, this, &AdvancedSearchPanel::searchRequested);
    auto *remove = new QToolButton(row);
    remove->setText(QStringLiteral("−"));
    remove->setToolTip(tr("Remove Row"));
    layout->addWidget(remove);
    // The clicked button is a child of the row, so deleting the row at once would destroy the
    // button while it is still emitting its signal. The row goes when control is back in the event
    // loop, and its layout item with it.
    connect(remove, &QToolButton::clicked, row, &QObject::deleteLater);
    return row;
}

// Choices are saved as positions, not labels, so the result does not depend on the language of the
// interface. Rows with an empty text are included; leaving them out is up to whoever reads the
// settings.
QVariantList AdvancedSearchPanel::rowsOf(Group group) const
{
    QVariantList rows;
    const QVBoxLayout *layout = m_groups[int(group)].rows;
    for (int i = 0; i < layout->count(); ++i) {
        // Null for a layout item that is not a widget, such as a spacer.
        const QWidget *row = layout->itemAt(i)->widget();
        if (!row)
            continue;
        QVariantMap r{{kRowHow, row->findChild<QComboBox *>(QStringLiteral("how"))->currentIndex()},
                      {kRowCase, row->findChild<QCheckBox *>(QStringLiteral("case"))->isChecked() ? 1 : 0},
                      {kRowText, row->findChild<QLineEdit *>(QStringLiteral("text"))->text()}};
        if (group == Group::Properties) {
            r.insert(kRowType, row->findChild<QLineEdit *>(QStringLiteral("type"))->text());
            r.insert(kRowWhere, row->findChild<QComboBox *>(QStringLiteral("where"))->currentIndex());
        } else {
            r.insert(kRowWhat, row->findChild<QComboBox *>(QStringLiteral("what"))->currentIndex());
        }
        rows.append(r);
    }
    return rows;
}

QVariantMap AdvancedSearchPanel::settings() const
{
    // The box lists "all" first, so its position is turned round: 0 is saved as 1. The groups' own
    // boxes list "any" first and are saved as they are, so in both settings 1 means all.
    QVariantMap settings{{kAndOr, m_andOr->currentIndex() == 0 ? 1 : 0}};
    for (Group group : kGroups) {
        const GroupView &view = m_groups[int(group)];
        settings.insert(switchKey(group), view.box->isChecked() ? 1 : 0);
        settings.insert(allOrAnyKey(group), view.allOrAny->currentIndex());
        settings.insert(rowsKey(group), rowsOf(group));
    }
    return settings;
}

void AdvancedSearchPanel::clearRows(Group group)
{
    QVBoxLayout *layout = m_groups[int(group)].rows;
    // takeAt only detaches the item, so the row and its item are both deleted here. Unlike the
    // remove button this deletes at once, so the layout is empty before setSettings adds new rows.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// Replaces the whole state of the form. Without a saved value the groups are joined by "all", and
// each group is switched off, set to "any" and left with no rows, not even the blank one the
// constructor adds.
void AdvancedSearchPanel::setSettings(const QVariantMap &settings)
{
    m_andOr->setCurrentIndex(settings.value(kAndOr, 1).toInt() == 1 ? 0 : 1);
    for (Group group : kGroups) {
        GroupView &view = m_groups[int(group)];
        view.box->setChecked(settings.value(switchKey(group)).toInt() != 0);
        view.allOrAny->setCurrentIndex(settings.value(allOrAnyKey(group)).toInt() == 1 ? 1 : 0);
        clearRows(group);
        for (const QVariant &value : settings.value(rowsKey(group)).toList()) {
            const QVariantMap r = value.toMap();
            QWidget *row = addRow(group);
            // A row that lacks a saved comparison gets "contains", the same as a new row.
            row->findChild<QComboBox *>(QStringLiteral("how"))->setCurrentIndex(r.value(kRowHow, int(How::Contains)).toInt());
            row->findChild<QCheckBox *>(QStringLiteral("case"))->setChecked(r.value(kRowCase).toInt() != 0);
            row->findChild<QLineEdit *>(QStringLiteral("text"))->setText(r.value(kRowText).toString());
            if (group == Group::Properties) {
                row->findChild<QLineEdit *>(QStringLiteral("type"))->setText(r.value(kRowType).toString());
                row->findChild<QComboBox *>(QStringLiteral("where"))->setCurrentIndex(r.value(kRowWhere).toInt());
            } else {
                // The fallback repeats the default of makeRow, so the two must be changed
                // together.
                row->findChild<QComboBox *>(QStringLiteral("what"))
                    ->setCurrentIndex(r.value(kRowWhat, group == Group::VariantText ? 1 : 0).toInt());
            }
        }
    }
}
