#pragma once

#include <store/RecordStore.h>
#include <store/TMXImportOwner.h>
#include <store/TMXModelObject_Header.h>

#include <QStringList>

#include <atomic>
#include <functional>

// An owner that keeps what the reader tells it, for tests.
class ImportOwner final : public TMXImportOwner
{
public:
    RecordStore records;
    std::atomic<bool> cancel{false};
    int stopAfterUnits = -1; // ask to stop once this many units are in the store
    QStringList events;
    QList<TMXParseError> errors;
    QList<qsizetype> unitsAtHandOver; // the store's units each time the reader asks for it
    QList<TMXModelObject_Header *> headers;
    bool ended = false;
    TMXModelObject_Header *existing = nullptr; // given to the reader for units before a file's header
    std::function<void()> duringError; // runs inside the error report

    RecordStore *store() override
    {
        const qsizetype units = records.count(records.model().tu());
        unitsAtHandOver.append(units);
        if (stopAfterUnits >= 0 && units >= stopAfterUnits)
            cancel = true;
        return &records;
    }
    bool cancelImport() const override { return cancel; }
    void asyncTMXImportStarted() override { events << QStringLiteral("started"); }
    void asyncTMXImportError(const TMXParseError &error) override
    {
        events << QStringLiteral("error");
        errors << error;
        if (duringError)
            duringError();
    }
    void asyncTMXImportEnded() override
    {
        events << QStringLiteral("ended");
        ended = true;
    }
    void asyncTMXImportDidReadHeader(TMXModelObject_Header *header) override
    {
        events << QStringLiteral("header");
        headers << header;
    }
    void asyncTMXImportEndedForDocument(const QString &) override { events << QStringLiteral("endedDocument"); }
    TMXModelObject_Header *existingTMXheader() override { return existing; }
};
