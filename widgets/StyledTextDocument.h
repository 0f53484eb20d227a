#pragma once

#include <widgets/widgets_export.h>

class QTextDocument;
class StyledString;

// Puts styled text into the documents of text views, such as those of the lookup panel.
class TARVEL_WIDGETS_EXPORT StyledTextDocument final
{
public:
    StyledTextDocument() = delete;

    // The document holds `text` with its formats and nothing else; line breaks begin new
    // paragraphs. Its undo history is left empty.
    static void setStyledString(QTextDocument *document, const StyledString &text);
};
