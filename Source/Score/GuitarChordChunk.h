// A guitar chord symbol ('guch'): a chord shown above a staff as its name (C#m7/E), as a fret diagram, or both.
// It is a measure symbol with one position and one height, and holds one chord record. The same class is the
// working object of the chord editor and of the chord library: such symbols belong to no measure and read their
// document settings from a properties owner they are given.
//
// The diagram setters (Mx...) clamp string indexes and frets into the diagram. A diagram without strings or
// without fret lines is first made the default one (6 strings, 5 lines), as drawing does, so that the clamps
// never reach below the first string or fret.
#pragma once

#include "Source/IO/ENFRecordTags.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/LogFont.h"
#include "Source/Score/GuitarChunkData.h"
#include "Source/Score/MeasureChunk.h"

namespace nv {

class CGuchLibrary;

class CGuitarChordChunk : public CMeasureSimplePosChunk {
public:
    static constexpr unsigned kTag = kGuitarChordTag;
    // This staff, twelve steps above the bottom line.
    static constexpr int kDefaultPitchEx = 0x08800C00;
    static constexpr int kCommand = 16531;
    // The version from which the record ends with the symbol's display mode.
    static constexpr unsigned short kDisplayModeVersion = 515;

    // Document settings of chord symbols.
    static constexpr unsigned kColourSetting = 8193;
    static constexpr unsigned kDisplayModeSetting = 8194; // 0 name and diagram, 1 diagram, 2 name
    static constexpr unsigned kLongNamesSetting = 8196;   // "min"/"maj" rather than "m"/"M"
    static constexpr unsigned kFaceSetting = 8197;
    static constexpr unsigned kItalicSetting = 8198;
    static constexpr unsigned kBoldSetting = 8200;
    static constexpr unsigned kFontSizeSetting = 8201;
    static constexpr unsigned kScaleSetting = 8203; // percent

    // How a transposed chord would attach itself to a library chord.
    enum GCLAttachMode : int {};

    // For the editor and the library: no id.
    CGuitarChordChunk();
    // For the object factory, the insertion atom and the importers: empty chord data with a six-string,
    // five-line diagram, display mode 0 (the document's), view scale 100.
    explicit CGuitarChordChunk(unsigned id);
    // Copies what makes the chord and where it stands: position, height, visibility, chord data, display mode,
    // view scale and mode and the properties owner. The id, the measure membership and the hit rectangles stay
    // this symbol's own, so that a working copy never releases or claims the original's layout records.
    CGuitarChordChunk& operator=(const CGuitarChordChunk& other);
    CGuitarChordChunk(const CGuitarChordChunk&) = delete;

    // ---- Settings

    // The parent measure's document settings in a measure, else the properties owner (null when none).
    IPropertiesOwner* GetDocProperties() const override;
    void SetPropertiesOwner(IPropertiesOwner* owner) { m_pPropertiesOwner = owner; }
    // The document's chord scale in percent.
    int GetViewScale() const;
    // The editor's own scale, held to 1..100.
    void SetViewScale(int n);
    int GetOwnViewScale() const { return m_nViewScale; }
    void SetViewMode(int clear, int set);
    unsigned GetViewMode() const { return m_nViewMode; }
    // Clears lf, then face, italic, weight (700 bold, else 0) and height trunc(size x F / 100), F = -10 for the
    // name-only mode 2, else -8 (a negative height asks for a character height).
    static void FillGuchFont(tagLOGFONTA* lf, const CString& face, bool bold, bool italic, int size, int mode);

    // ---- Names

    // "maj", "ma", "M" and "min", "mi", "m" in their long (non-zero longForms) or short forms; any other kind as
    // it is.
    static CString GetNormTonality(const char* kind, int longForms);
    // The own kind with the document's long-names setting.
    CString GetNormTonality() const;
    // Root letter and accidentals, kind, suffix, additions and "/" with the bass when there is one. Answers the
    // name's length.
    int ConstructChordName(CString& out, bool longForms) const;
    int ConstructChordName(CString& out) const;
    // Appends the letter of a root byte (nothing for a letter code above 7, a space for none), then "#" for
    // the sharp bit and "b" for the flat bit.
    static void ConstructChordRootName(CString& out, int root);

    // ---- Chord data

    const CGuitarChunkData& GetData() const { return m_Data; }
    int GetDisplayMode() const { return m_nDisplayMode; }
    // The change the change atom applies: the whole record and the display mode.
    void SetDataDirect(const CGuitarChunkData& data, int displayMode);
    // Name parts that differ replace the stored ones: the kind in its long form cut to 3 characters, the
    // suffix to 5, the additions to 9; a null text leaves its field alone. Answers whether anything changed.
    bool SetChordData(int root, int bass, const char* kind, const char* suffix, const char* additions);
    // The first size - 1 characters of text (size at most 10) into the field; without text a non-empty field
    // is cleared. Answers whether the field changed.
    static bool SetChordDataString(char* field, const char* text, int size);
    // Root C, no bass. Answers true.
    bool SetDefault();
    // Zero the diagram: size, first fret and every shape word.
    void Reset();
    bool MxReset();
    // A zeroed diagram of six strings and five lines starting at the nut.
    bool MxSetDefault();
    // Fret and marks of a string; throws std::out_of_range for a string beyond the diagram.
    void MxGetShape(unsigned string, int& fret, int& marks) const;
    bool MxSetShape(int string, int fret, int marks);
    bool MxClearString(int string);
    // Starts a barre on the string at the fret; MxSetTieEnd gives the string it ends on.
    bool MxSetTieBeg(int string, int fret);
    bool MxSetTieEnd(int string, int endString);
    // Drops every barre that was started and never ended, keeping fret and mark.
    void MxClearNotEndedTies();
    // The flag bits (high nibble) of the first-fret byte under mask become value.
    bool MxSetFlags(int mask, int value);
    // Whether other's diagram is this one's fingering, possibly shifted up the neck.
    bool IsSimilarTo(CGuitarChordChunk* other) const;
    // Among the library's chords whose diagram is this one's fingering (IsSimilarTo), the one whose short or
    // long name begins with the longest part of typed (one character at least; the first in library order on a
    // tie) gives this chord its whole record. Answers whether one was taken.
    bool CompareWithLibrary(CGuchLibrary& library, const CString& typed);
    // The same choice made by the roots' accidentals: the first similar chord whose root is flat when
    // preferFlats, sharp when preferSharps, natural when neither; failing that the first similar chord.
    bool CompareWithLibrary(CGuchLibrary& library, bool preferFlats, bool preferSharps);
    // A chord symbol attaches nothing when chords are transposed.
    int GCLAttachSymbol(CScoreOperator* op, GCLAttachMode mode);

    // ---- Score symbol

    // Record after the position part: the chord record, then (from version 515) the display mode byte.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // One undo step: the chord data and the height are recorded, then the symbol is deleted.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    int GetMainCommand(CStaffRect*) override { return kCommand; }
    // One rectangle around diagram and name as the display mode shows them.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit, std::list<int>& indexes,
                                  int flags) override;
    // The drag handle of the position (as every measure symbol of one position has), as wide as the diagram at
    // the document's chord scale.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    // A new chord in target at the position moved by posOffset, with this chord's data, display mode and height.
    void PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* clip,
                         int posOffset) override;
    // Staff steps that the rectangle reaches above and below the base height besides the diagram.
    virtual int GetHeightAbove() const { return 2; }
    virtual int GetHeightBelow() const { return 0; }

    // What is drawn: the own display mode less one when set, else the document's.
    int GetEffectiveDisplayMode() const;

private:
    // The diagram made the default one when it has no strings or no fret lines.
    void NormaliseDiagram();
    // A string index held to the strings; less is subtracted from the string count at the top end.
    int ClampString(int string, int less) const;
    int ClampFret(int fret) const;

    CGuitarChunkData m_Data;
    int m_nDisplayMode = 0;
    int m_nViewScale = 100;
    unsigned m_nViewMode = 0;
    // Carried with every copy; nothing reads it.
    int m_nCopiedValue = 6;
    IPropertiesOwner* m_pPropertiesOwner = nullptr; // not owned
};

} // namespace nv
