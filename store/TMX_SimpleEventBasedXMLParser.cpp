/*
 * Names arrive lower-cased, so two exact comparisons drop notes and props; a property's declared
 * type alone decides which attributes stay.
 */
#include "TMX_SimpleEventBasedXMLParser.h"

#include "PropertyDescription.h"

bool TMX_SimpleEventBasedXMLParser::processElement(QStringView lowercaseName) const
{
    return lowercaseName != u"prop" && lowercaseName != u"note";
}

bool TMX_SimpleEventBasedXMLParser::readsAttribute(const PropertyDescription &property) const
{
    return property.type == PropertyDescription::Type::String;
}

