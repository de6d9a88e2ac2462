// One measure's piece of an anchored spanning symbol whose voice, selection and deletion are the symbol's: the
// piece answers with its symbol's voice (-1 without one), selects and unselects the symbol, and removing the piece
// removes the whole symbol. Data is the symbol's class; Base the piece's base (CLongChunk or a class from it whose
// constructor takes (id, tag, data)).
#pragma once

#include "Source/Score/LongChunk.h"

namespace nv {

class CScoreOperator;
class CStaffRect;

template <class Data, class Base = CLongChunk> class TSpanPiece : public Base {
public:
    TSpanPiece(unsigned id, unsigned tag, Data* data) : Base(id, tag, data) {}

    int GetVoice() const override {
        const Data* data = SpanData();
        return data ? data->GetVoice() : -1;
    }
    bool IsSelected() const override {
        const Data* data = SpanData();
        return data ? data->IsSelected() : Base::IsSelected();
    }
    void Select() override {
        if (Data* data = SpanData())
            data->Select();
    }
    void Unselect() override {
        if (Data* data = SpanData())
            data->Unselect();
    }
    bool Remove(CScoreOperator* op, CStaffRect* rect) override {
        Data* data = SpanData();
        return data ? data->Remove(op, rect) : false;
    }

protected:
    Data* SpanData() const { return static_cast<Data*>(this->GetLongChunkData()); }
};

} // namespace nv
