#pragma once

#include <text/TMXLanguageSpec.h>
#include <text/text_export.h>

#include <foundation/ListController.h>

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

/*
 * The languages to choose from, as a list controller that views bind to: every ISO 639
 * language the locale service knows, shown by display name in plain string order. The rows
 * are TMXLanguageSpec objects, read by the keys "displayName", "canonicalCode" and "TMXCode".
 * The window that holds the controller calls `awakeFromNib` once it is set up.
 */
class TARVEL_TEXT_EXPORT TMXSystemLanguageController : public ListController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXSystemLanguageController)
public:
    explicit TMXSystemLanguageController(QObject *parent = nullptr);
    ~TMXSystemLanguageController() override;

    static QList<TMXLanguageSpec> codeArrayToSpecArray(const QStringList &codes);
    QList<TMXLanguageSpec> systemLanguageSpecs() const;
    // The list to show.
    virtual QList<TMXLanguageSpec> languageSpecs() const;
    // Fills the content with `languageSpecs`. A language already listed keeps its row, so the
    // languages chosen before stay chosen without the selection going empty in between.
    void resetContent();
    virtual void awakeFromNib();

private:
    std::vector<std::unique_ptr<TMXLanguageSpec>> m_rows; // the content points to them
};
