#include "TMX_SimpleEventBasedXMLParser.h"

#include "PropertyDescription.h"

bool TMX_SimpleEventBasedXMLParser::processElement(QStringView lowercaseName) const
{
    return lowercaseName != u"prop" && lowercaseName != u"note";
}

void TMX_SimpleEventBasedXMLParser::setAttribute(const PropertyDescription &property, TMXModelObject *record,
                                                 const QVariant &value) const
{
    if (property.type == PropertyDescription::Type::String)
        TMX_EventBasedXMLParser::setAttribute(property, record, value);
}
