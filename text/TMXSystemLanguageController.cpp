#include "TMXSystemLanguageController.h"

#include "TMXLanguageCodeTransformer.h"

#include <foundation/KeyValueAccess.h>
#include <foundation/SortDescriptor.h>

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
    QStringList selectedCodes;
    for (const void *object : selectedObjects())
        selectedCodes.append(static_cast<const TMXLanguageSpec *>(object)->TMXCode);

    std::deque<TMXLanguageSpec> previous;
    previous.swap(m_specs); // alive until the content no longer points into it
    Objects objects;
    Objects reselected;
    for (const TMXLanguageSpec &spec : languageSpecs()) {
        TMXLanguageSpec *row = &m_specs.emplace_back(spec);
        objects.append(row);
        if (selectedCodes.contains(row->TMXCode))
            reselected.append(row);
    }
    setContent(objects);
    if (!reselected.isEmpty())
        setSelectedObjects(reselected); // the same languages stay chosen
}

void TMXSystemLanguageController::awakeFromNib()
{
    resetContent();
}
