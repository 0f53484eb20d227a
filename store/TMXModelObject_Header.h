#pragma once

#include <store/TMXModelObject.h>

#include <QPointer>

class TMXModelObject_TU;

/*
 * The header of one TMX file, with the languages chosen as source and target for its store and
 * the owner of the store (an editor document or the look-up agent), asked once of the owner
 * registry.
 */
class TARVEL_STORE_EXPORT TMXModelObject_Header final : public TMXModelObject
{
public:
    QString sourceLanguage() const { return m_sourceLanguage; }
    QString targetLanguage() const { return m_targetLanguage; }
    bool fuzzyLanguageCodes() const { return m_fuzzyLanguageCodes; }
    QString filePath() const { return m_filePath; }
    // Observed: units that show their source or target text follow the change.
    void setSourceLanguage(const QString &code);
    void setTargetLanguage(const QString &code);
    // Without undo (it follows a setting), but announced: the units' texts follow it.
    void setFuzzyLanguageCodes(bool fuzzy);
    void setFilePath(const QString &path);

    QObject *document();
    bool documentInitialized() const { return m_documentInitialized; }
    // Every unit of the header's store; in the look-up agent's store, those of other files too.
    QList<TMXModelObject_TU *> tus() const;

private:
    friend class RecordStore;
    friend class TMXModelObject;
    using TMXModelObject::TMXModelObject;

    QString m_sourceLanguage;
    QString m_targetLanguage;
    QString m_filePath;
    QPointer<QObject> m_document;
    bool m_fuzzyLanguageCodes = false;
    bool m_documentInitialized = false;
};
