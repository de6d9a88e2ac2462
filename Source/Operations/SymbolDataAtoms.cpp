#include "Source/Operations/SymbolDataAtoms.h"

#include "Source/Score/TextChunk.h"

namespace nv {

CTextData CTextDataTraits::Get(const CTextChunk& s) {
    return s.GetData();
}

void CTextDataTraits::Set(CTextChunk& s, const CTextData& v) {
    s.SetDataDirect(v);
}

} // namespace nv
