#include "TMXModelObject_Header.h"

#include "RecordStore.h"
#include "TMXModelObject_TU.h"

void TMXModelObject_Header::setSourceLanguage(const QString &code)
{
    setValue(u"sourceLanguage", code);
}

void TMXModelObject_Header::setTargetLanguage(const QString &code)
{
    setValue(u"targetLanguage", code);
}

// The flag follows a preference, not an edit: no undo, or an editor's Undo would silently turn
// the preference back on this header. Announced all the same, since the units' source and
// target texts may be other variants' now, and lists and prepared look-ups read them.
void TMXModelObject_Header::setFuzzyLanguageCodes(bool fuzzy)
{
    if (isFault() || fuzzy == m_fuzzyLanguageCodes)
        return;
    const QString key = QStringLiteral("fuzzyLanguageCodes");
    announceWillChange(key);
    m_fuzzyLanguageCodes = fuzzy;
    announceDidChange(key);
}

void TMXModelObject_Header::setFilePath(const QString &path)
{
    m_filePath = path;
}

QObject *TMXModelObject_Header::document()
{
    if (!m_document && !m_documentInitialized) {
        const QString key = QStringLiteral("document");
        announceWillChange(key);
        m_document = RecordStore::ownerOf(store());
        announceDidChange(key);
        m_documentInitialized = true;
    }
    return m_document;
}

QList<TMXModelObject_TU *> TMXModelObject_Header::tus() const
{
    QList<TMXModelObject_TU *> units;
    if (RecordStore *s = store()) {
        for (TMXModelObject *r : s->fetch(s->model().tu()))
            units.append(static_cast<TMXModelObject_TU *>(r));
    }
    return units;
}
