// One staff row's cell of one bar: the symbols of that cell, kept in ascending logical position.
#pragma once

#include "Source/Score/ScoreObject.h"

namespace nv {

class CMeasure : public CScoreObject {
public:
    static constexpr unsigned kTag = MakeTag("meas");

    // An empty measure with that object id.
    explicit CMeasure(unsigned id);
    ~CMeasure() override;
};

} // namespace nv
