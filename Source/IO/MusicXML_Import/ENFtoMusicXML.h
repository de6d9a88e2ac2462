// Writes one part of a score as a MusicXML 2.0 partwise file.
//
// Each staff row of the part becomes a score-part of the file; a grand staff (the two rows of a piano joined by its
// brace) is one score-part of two staves, and ossia rows are left out. Every row's bars become the score-part's
// measures, numbered from 1. Durations are counted at the part's optimal division, the smallest number of divisions
// per quarter that expresses every note value, dot and tuplet of the part exactly.
//
// The file is written through a safe save: it appears complete, or an earlier file of that name stays as it was.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

namespace nv {

class CProgressInterface;
class CScore;

class CENFtoMusicXML {
public:
    // Exports parts of score (not owned) to the file at path.
    CENFtoMusicXML(CScore* score, const CString& path);

    // Writes the part at partIndex. False, leaving no file or the earlier one, when there is no such part, the file
    // can't be written, or the progress interface (which may be null) was cancelled; it sees one step per measure.
    bool Export(CProgressInterface* progress, int partIndex);

private:
    CScore* m_pScore; // not owned
    CString m_strPath;
};

} // namespace nv
