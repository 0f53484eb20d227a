#pragma once

#include <QDialog>

class QComboBox;
class QTableWidget;

/*
 * The notes to add to units, edited as a table of language, encoding and text, with the units
 * they go to (selected, displayed or all) and whether they replace the units' notes. Accepting
 * keeps all three in the settings, where the editing commands read them; rows without text
 * are left out.
 */
class AddNotesDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddNotesDialog)
public:
    explicit AddNotesDialog(QWidget *parent = nullptr);

    void accept() override;

private:
    void addRow(const QVariantMap &note);
    void showSettings();

    QTableWidget *m_notes = nullptr;
    QComboBox *m_affects = nullptr;
    QComboBox *m_mode = nullptr;
};
