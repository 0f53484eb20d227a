/*
 * Keeps the text and tags of variants in shared blocks and puts them back as one undo step. add()
 * appends to the blocks and notes offsets, and restore() cuts the pieces out again while recording
 * what it replaces. registerUndo() registers that recording as the next step, so undo and redo
 * alternate through the same code.
 */
#include "SegmentSnapshot.h"

#include <store/RecordStore.h>
#include <store/TMXModelObject_TUV.h>
#include <store/TMXSegmentText.h>

#include <foundation/UndoManager.h>

#include <memory>

void SegmentSnapshot::add(const TMXModelObject_TUV &tuv)
{
    const std::span<const TMXSegmentMarkup::Tag> tags = tuv.recordedSegTags();
    // The block sizes are this variant's start offsets, so the entry must be made before its text
    // and tags are appended.
    m_entries.push_back({const_cast<TMXModelObject_TUV *>(&tuv), m_texts.size(), tuv.segView().size(),
                         qsizetype(m_tags.size()), qsizetype(tags.size()), tuv.segTagsKnown()});
    m_texts += tuv.segView();
    m_tags.insert(m_tags.end(), tags.begin(), tags.end());
}

SegmentSnapshot SegmentSnapshot::restore() const
{
    SegmentSnapshot replaced;
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        // A variant that is a fault is neither set nor recorded, so the opposite step leaves it
        // out too.
        if (entry->tuv->isFault())
            continue;
        replaced.add(*entry->tuv);
        QString text = m_texts.sliced(entry->textStart, entry->textLength);
        entry->tuv->setSegText(entry->tagsKnown
                                   ? TMXSegmentText(std::move(text),
                                                    QList<TMXSegmentMarkup::Tag>(m_tags.begin() + entry->tagStart,
                                                                                 m_tags.begin() + entry->tagStart
                                                                                     + entry->tagCount))
                                   : TMXSegmentText::withUnknownTags(std::move(text)));
    }
    return replaced;
}

void SegmentSnapshot::registerUndo(RecordStore &store, SegmentSnapshot snapshot)
{
    if (snapshot.isEmpty())
        return;
    auto kept = std::make_shared<const SegmentSnapshot>(std::move(snapshot));
    store.registerUndo([&store, kept] {
        UndoManager *undo = store.undoManager();
        // Setting the segments must not register steps of its own. Registration is enabled again
        // before the call below, which has to record the opposite step.
        if (undo)
            undo->disableUndoRegistration();
        SegmentSnapshot replaced = kept->restore();
        if (undo)
            undo->enableUndoRegistration();
        registerUndo(store, std::move(replaced));
    });
}
