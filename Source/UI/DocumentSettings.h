// The settings declarations shared by the application and every document: the three pages of score settings
// that both declare (systems, score symbols, page numbers), and the document's own pages. The application's
// copies read and write the settings store; a document's start from what the application stored under the same
// ids and travel with its score file.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <list>
#include <vector>

namespace nv {

class IPropertiesOwner;

// The application's visible set: a new manager that writes the store, the caption "Program Preferences", the
// program's own pages and the common pages. voices: the names of the built-in voice table, the entries of the
// default-voice choices.
void DeclareApplicationProperties(IPropertiesOwner& owner, const std::list<CString>& voices);

// Descriptions of the current item's controls that both declarations use: a choice of string-table entries bound
// to the item, and a label that belongs to no item.
void DescribeCombo(IPropertiesOwner& owner, const std::vector<unsigned>& entryIds);
void DescribeLabel(IPropertiesOwner& owner, unsigned stringId);

// Declares the pages "Systems", "Score symbols" and "Page numbers" into the owner's current visible manager;
// every setting reads its start value from the store.
void CommonProperties(IPropertiesOwner* owner);

// A document's visible set: a new manager that never writes the store, the caption "Document Preferences", the
// text-symbol fonts, the common pages, then chord symbols and playback. The document class calls this from its
// own InitializeProperties.
void DeclareDocumentProperties(IPropertiesOwner& owner);
// A document's hidden set: a new manager that never writes the store, holding the saved measure-number
// appearance (8299).
void DeclareDocumentHiddenProperties(IPropertiesOwner& owner);

} // namespace nv
