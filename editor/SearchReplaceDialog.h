#pragma once

#include <editor/editor_export.h>

#include <QDialog>

/*
 * The choices of a search and replace: the texts, letter case, which units, and in which
 * fields of units and variants. Every control writes its one settings key at once
 * (searchReplace_...); Reset clears the choices through the settings, which the controls
 * follow. The dialog ends with code 1 to replace, with 0 to close without it.
 */
class TARVEL_EDITOR_EXPORT SearchReplaceDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit SearchReplaceDialog(QWidget *parent = nullptr);

    enum Code { Close = 0, Run = 1 };
};
