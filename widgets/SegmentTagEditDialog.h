#pragma once

#include <widgets/widgets_export.h>

#include <QDialog>

#include <optional>

class QLineEdit;

// The modal editor of one tag's markup: a text field, a confirming and a cancelling button.
class TARVEL_WIDGETS_EXPORT SegmentTagEditDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SegmentTagEditDialog)
public:
    explicit SegmentTagEditDialog(const QString &markup, QWidget *parent = nullptr);
    ~SegmentTagEditDialog() override;

    QString markup() const;
    QLineEdit *field() const { return m_field; }

    // Runs the dialog modally: the new markup when confirmed, none when cancelled.
    static std::optional<QString> editMarkup(QWidget *parent, const QString &markup);

private:
    QLineEdit *m_field;
};
