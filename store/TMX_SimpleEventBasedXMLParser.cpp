#include "TMX_SimpleEventBasedXMLParser.h"

#include "PropertyDescription.h"

bool TMX_SimpleEventBasedXMLParser::processElement(QStringView lowercaseName) const
{
    return lowercaseName != u"prop" && lowercaseName != u"note";
}

void TMX_SimpleEventBasedXMLParser::setAttribute(const PropertyDescription &property, TMXModelObject *record,
                                                 QStringView text) const
{
    if (property.type == PropertyDescription::Type::String)
        TMX_EventBasedXMLParser::setAttribute(property, record, text);
}

// The agent's records need no positions: it orders units by relevance, not by their place in the file.
void TMX_SimpleEventBasedXMLParser::setAttribute(const PropertyDescription &, TMXModelObject *, qint64) const
{
}
