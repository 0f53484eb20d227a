#pragma once

#include <store/store_export.h>

#include <QStringView>

class TMXXmlOutput;

/*
 * Writes a segment text back as the content of a `seg` element. The reader keeps inline
 * elements as tag text ("<bpt i=\"1\"><b></bpt>"); writing them as escaped text would turn a
 * file's markup into literal text for every other tool. So the tag runs that the reader makes
 * become elements again: a start tag of a TMX inline element (bpt, ept, it, ph, hi, ut, sub)
 * in the reader's form (the name followed by a space and the attributes, "<ph x=\"1\">" or
 * "<ph >") paired with its end tag, or an empty tag of that form ("<ph x=\"1\"/>"). The content
 * of bpt, ept, it, ph and ut is native code: it is written as text up to the matching end tag,
 * nested sub elements excepted. Whatever does not parse that way, such as «a < b», an unpaired
 * tag or escaped HTML («<a href=\"x\">»), stays text and is escaped.
 */
namespace TMXSegmentMarkup {

TARVEL_STORE_EXPORT void writeSegmentContent(TMXXmlOutput &writer, QStringView text);

} // namespace TMXSegmentMarkup
