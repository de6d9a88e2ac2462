// The pitch arithmetic of transposition: between written notes (a staff position with an accidental) and
// semitones under a clef and a key, the accidentals in force in the measure being transposed, the staff-step and
// semitone shift of a transposition, and the written form each transposed note gets. CTransposeGuch renames the
// root and bass letters of chord symbols.
//
// A staff position p is an unsigned byte, 128 + the staff step (0 the bottom line); in the treble clef 126 is
// middle C. A notation pitch holds p in its low byte and the accidental code in the high one. A key is the signed
// number of accidentals of a key signature, negative for flats. A keyboard pitch counts semitones from middle C.
#pragma once

#include "Source/Score/ClefChunk.h"
#include "Source/Score/GuitarChordChunk.h"

namespace nv {

class CScoreOperator;

enum EnumTransposeType : int {
    ttClef = 0,
    ttKey = 1,
    ttPitch = 2,
};

enum EnumTransposeDirection : int {
    tdOff = 0,
    tdUp = 1,
    tdDown = -1,
    tdClosest = 2,
};

// Diatonic steps (PitchDiff) and semitones (SemitoneDiff) by which a staff position in the clef sounds below or
// above the same position in the treble clef; 0 for clef types outside 2..12.
int PitchDiff(ClefType clef);
int SemitoneDiff(ClefType clef);

class CTransposeNote {
public:
    // The measure state covers ten octaves of diatonic indexes; the rest of the bytes are spare.
    static constexpr int kStateSize = 80;
    static constexpr int kStateUsed = 70;
    // Semitones of the degrees C..B in C major.
    static constexpr int kNatural[7] = {0, 2, 4, 5, 7, 9, 11};

    CTransposeNote() = default;
    CTransposeNote(ClefType clef, int key) : m_nClef(clef), m_nKey(key) {}

    void ZeroInit();
    void SetClef(ClefType clef) { m_nClef = clef; }
    ClefType GetClef() const { return m_nClef; }
    int GetKey() const { return m_nKey; }
    void SetKey(int key) { m_nKey = key; }
    int GetSemitoneShift() const { return m_nSemitoneShift; }
    void SetSemitoneShift(int shift) { m_nSemitoneShift = shift; }
    int GetStepShift() const { return m_nStepShift; }
    int GetSourceKey() const { return m_nSourceKey; }
    void SetSourceKey(int key) { m_nSourceKey = key; }
    int GetDestinationKey() const { return m_nDestinationKey; }
    void SetDestinationKey(int key) { m_nDestinationKey = key; }
    EnumTransposeType GetType() const { return m_eType; }
    void SetType(EnumTransposeType type) { m_eType = type; }
    int GetErrorFlag() const { return m_nErrorFlag; }
    void SetErrorFlag(int flag) { m_nErrorFlag = flag; }

    // Keys of 8 and more fold down by 12 (8 gives -4, 20 gives -4); smaller keys stay as they are.
    static int NormalizeKey(int key);
    // Any key folded into -7..+7 by twelves; a key that had to be folded sets the error flag.
    int FoldKey(int key);

    // Every diatonic index takes the alteration the key gives its degree.
    void SetMeasureAcc_WH(int key);
    // The alteration in force at a diatonic index (0 outside the state).
    int GetMeasureAcc(int index) const;

    // Computes and stores the semitone and staff-step shift of the transposition from source to this note;
    // direction is an EnumTransposeDirection, value the half steps (pitch), the key difference (key) or the
    // octaves (clef). Answers the semitone shift.
    int SetSteps(CTransposeNote& source, int direction, int value);
    // The written form of one transposed note, with the strategy 1 respelling ("Link Accidentals") or keeping
    // the line or space (any other value); updates both measure states.
    int Transpose_WH(int notationPitch, CTransposeNote& source, int strategy);
    // A MIDI pitch moved by the semitone shift.
    int Transpose(int pitch) const { return pitch + m_nSemitoneShift; }

    // d = p - 91 + PitchDiff(clef): 35 is middle C.
    int PitchToAbsPitch_WH(int position) const;
    // The semitone value of a position with the measure state: the MIDI note number plus SemitoneDiff(clef).
    int PitchToMidi_WH(int position) const;
    // Keyboard pitch of a notation pitch under the clef and the key (the measure state is not used).
    int NVToKeyb(int notationPitch);
    // The spelling of a keyboard pitch in the key.
    int KeybToNV(int keyboardPitch);
    // The spelling of a keyboard pitch near position moved by PitchShift.
    int KeybToNV(int keyboardPitch, int position);
    // The staff steps that belong to the semitone shift between the source and the destination key.
    int PitchShift() const;
    // The position moved by the semitone-shift field taken as steps, keeping the kind of accidental unless the
    // key already gives it.
    int TransposeEnharmonic(int notationPitch);

    static int AccSymToNum_WH(int accidental);
    static int AccNumToSym_WH(int alteration);

private:
    // The alteration the position needs to sound target under this note's clef.
    int NeedAt(int position, int target) const;
    void StoreAcc(int position, int alteration);
    int KeyRow(int key);

    ClefType m_nClef = ctTreble;
    int m_nKey = 0;
    int m_nSemitoneShift = 0;
    int m_nStepShift = 0;
    int m_nSourceKey = 0;
    int m_nDestinationKey = 0;
    EnumTransposeType m_eType = ttClef;
    signed char m_anState[kStateSize] = {};
    int m_nErrorFlag = 0;
};

class CTransposeGuch {
public:
    CTransposeGuch(int semitoneShift, int mode, CGuitarChordChunk::GCLAttachMode attachMode)
        : m_nSemitoneShift(semitoneShift), m_nMode(mode), m_eAttachMode(attachMode) {}

    // The chord's root and bass renamed through the operator (one atom), spelt by the key's sign.
    void Transpose(CScoreOperator* op, CGuitarChordChunk* chord, int key);
    int TransposeRoot(int root, int key) const;
    static int RootToKeyb(int root);
    static int RootToNV(int root);
    static int KeybToRoot(int keyboardPitch, int key);

private:
    int m_nSemitoneShift;
    int m_nMode;
    CGuitarChordChunk::GCLAttachMode m_eAttachMode;
};

} // namespace nv
