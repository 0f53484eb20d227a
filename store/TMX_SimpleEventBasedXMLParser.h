#pragma once

#include <store/TMX_EventBasedXMLParser.h>

// The look-up agent's reader: it skips notes and props and keeps only text attributes, so
// its units and variants carry no index, dates or numbers.
class TARVEL_STORE_EXPORT TMX_SimpleEventBasedXMLParser final : public TMX_EventBasedXMLParser
{
public:
    using TMX_EventBasedXMLParser::TMX_EventBasedXMLParser;

protected:
    bool processElement(QStringView lowercaseName) const override;
    bool readsAttribute(const PropertyDescription &property) const override;
};
