#pragma once

class DocumentWindow;

// Attaches the editor's features to a new document window; each is a child of the window.
void installDocumentFeatures(DocumentWindow *window);
