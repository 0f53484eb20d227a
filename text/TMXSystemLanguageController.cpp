#include "TMXSystemLanguageController.h"

#include "TMXLanguageCodeTransformer.h"

#include <foundation/KeyValueAccess.h>
#include <foundation/SortDescriptor.h>

#include <map>

#include <unicode/locid.h>

namespace {

class LanguageSpecAccess final : public KeyValueAccess
{
public:
    QVariant valueForKeyPath(const void *object, QStringView keyPath) const override
    {
        const auto *spec = static_cast<const TMXLanguageSpec *>(object);
        if (keyPath == u"displayName")
            return spec->displayName;
        if (keyPath == u"canonicalCode")
            return spec->canonicalCode;
        if (keyPath == u"TMXCode")
            return spec->TMXCode;
        return {};
    }
};

TMXLanguageSpec specForCode(const QString &code)
{
    TMXLanguageSpec spec;
    spec.canonicalCode = TMXLanguageCodeTransformer::canonicalLanguageIdentifier(code);
    spec.TMXCode = spec.canonicalCode.toUpper();
    QString name = TMXLanguageCodeTransformer::englishLanguageName(spec.canonicalCode);
    if (name.isNull())
        name = spec.canonicalCode; // no name known: the code stands for itself
    spec.displayName = QStringLiteral("%1 (%2)").arg(name, spec.TMXCode);
    return spec;
}

} // namespace

TMXSystemLanguageController::TMXSystemLanguageController(QObject *parent)
    : ListController(std::make_shared<LanguageSpecAccess>(), parent)
{
    setSortDescriptors({SortDescriptor(QStringLiteral("displayName"))});
}

TMXSystemLanguageController::~TMXSystemLanguageController() = default;

QList<TMXLanguageSpec> TMXSystemLanguageController::codeArrayToSpecArray(const QStringList &codes)
{
    QList<TMXLanguageSpec> specs;
    specs.reserve(codes.size());
    for (const QString &code : codes)
        specs.append(specForCode(code));
    return specs;
}

QList<TMXLanguageSpec> TMXSystemLanguageController::systemLanguageSpecs() const
{
    QStringList codes;
    for (const char *const *code = icu::Locale::getISOLanguages(); *code; ++code)
        codes.append(QString::fromLatin1(*code));
    return codeArrayToSpecArray(codes);
}

QList<TMXLanguageSpec> TMXSystemLanguageController::languageSpecs() const
{
    return systemLanguageSpecs();
}

void TMXSystemLanguageController::resetContent()
{
    // Rows by code, for the new list to take over; a code listed twice has two rows.
    std::multimap<QString, std::unique_ptr<TMXLanguageSpec>> previous;
    for (std::unique_ptr<TMXLanguageSpec> &row : m_rows) {
        const QString code = row->TMXCode;
        previous.emplace(code, std::move(row));
    }
    m_rows.clear();

    const Objects selectedBefore = selectedObjects();
    const QList<qsizetype> indexesBefore = selectionIndexes();
    Objects objects;
    for (const TMXLanguageSpec &spec : languageSpecs()) {
        std::unique_ptr<TMXLanguageSpec> row;
        if (const auto it = previous.find(spec.TMXCode); it != previous.end()) {
            row = std::move(it->second);
            previous.erase(it);
            *row = spec;
        } else {
            row = std::make_unique<TMXLanguageSpec>(spec);
        }
        objects.append(row.get());
        m_rows.push_back(std::move(row));
    }
    // The selection follows the rows it holds, whatever the controller does otherwise; rows
    // left in `previous` go only once the content no longer points to them.
    const bool preserves = preservesSelection();
    setPreservesSelection(true);
    setContent(objects);
    setPreservesSelection(preserves);
    // The same rows chosen at new places: the arrangement announced no selection change, but
    // those who keep the chosen positions must hear of them.
    if (selectedObjects() == selectedBefore && selectionIndexes() != indexesBefore)
        announceSelectionChanged();
}

void TMXSystemLanguageController::awakeFromNib()
{
    resetContent();
}
