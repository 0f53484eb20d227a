#pragma once

#include <editor/editor_export.h>

#include <QDialog>

/*
 * The choices of a batch modification: which units, and which of its steps run. Every control
 * writes its settings key at once (batchModify_...); the dialog ends with code 1 to run the
 * batch, with 0 to close without it.
 */
class TARVEL_EDITOR_EXPORT BatchModificationDialog final : public QDialog
{
    Q_OBJECT
public:
    // `languages`: display names the language control offers.
    explicit BatchModificationDialog(const QStringList &languages, QWidget *parent = nullptr);

    enum Code { Close = 0, Run = 1 };
};
