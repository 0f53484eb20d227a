#pragma once

#include <editor/editor_export.h>

#include <QVariantMap>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QVBoxLayout;

/*
 * The advanced search of one document: three groups of rows (variant text, unit values,
 * properties), each switched on or off and combining its rows with AND or OR, the groups
 * combined with AND or OR. A row tests one field by one of the six ways of matching, with or
 * without case; a property row names the property type and whether it is the unit's or its
 * variants'. The panel holds the settings (`settings()`, in the keys of DocumentSearch) and asks
 * for the search; it filters nothing itself.
 */
class TARVEL_EDITOR_EXPORT AdvancedSearchPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdvancedSearchPanel)
public:
    enum class Group { VariantText, UnitValues, Properties };

    explicit AdvancedSearchPanel(QWidget *parent = nullptr);

    QVariantMap settings() const;
    // Rows and switches as the settings give them (keys absent take their defaults).
    void setSettings(const QVariantMap &settings);
    // Adds an empty row to the group; its widgets are named "what", "how", "case", "text",
    // "type" and "where".
    QWidget *addRow(Group group);

Q_SIGNALS:
    void searchRequested();
    void clearRequested();
    void closeRequested();

private:
    struct GroupView
    {
        QGroupBox *box = nullptr;
        QComboBox *allOrAny = nullptr;
        QVBoxLayout *rows = nullptr;
    };
    GroupView buildGroup(Group group, const QString &title);
    QVariantList rowsOf(Group group) const;
    void clearRows(Group group);
    QWidget *makeRow(Group group);

    GroupView m_groups[3];
    QComboBox *m_andOr = nullptr;
};
