/*
 * Reaches the score interface of a framework document, null when it has none.
 */
#include "Source/Score/ScoreDocument.h"

#include "Source/Mac/MacMFC/Document/CDocument.h"

namespace nv {

IScoreDocument* IScoreDocument::FromDocument(CDocument* doc) {
    return dynamic_cast<IScoreDocument*>(doc);
}

} // namespace nv
