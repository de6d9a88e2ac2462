// The four-letter type tags of ENF records, each defined once, and the size of the record header that holds
// them.
//
// A record class that exists keeps its tag as its own kTag (CStemChunk::kTag, CTupletChunkData::kLeftTag);
// the tags below are those whose class isn't built yet, or that no class owns (the anchors of spanning
// symbols, the pieces the model rebuilds after loading). Everything else refers to one of the two and never
// spells MakeTag("....") again; when a class arrives for a tag here, its kTag takes the tag's line.
#pragma once

namespace nv {

// A four-letter type tag as the record header stores it: the first character in the most significant byte.
constexpr unsigned MakeTag(const char (&text)[5]) {
    return (unsigned(static_cast<unsigned char>(text[0])) << 24) |
           (unsigned(static_cast<unsigned char>(text[1])) << 16) |
           (unsigned(static_cast<unsigned char>(text[2])) << 8) | unsigned(static_cast<unsigned char>(text[3]));
}

// The header before each record's contents: tag 4 bytes, length 2, id 4.
inline constexpr int kRecordHeaderSize = 10;

// Symbols of a vertical event and of a measure.
inline constexpr unsigned kTabulatureStemTag = MakeTag("tstm");
inline constexpr unsigned kTabulatureNoteTag = MakeTag("tnot");
inline constexpr unsigned kTempoSymbolTag = MakeTag("temp");
inline constexpr unsigned kTempoMarkTag = MakeTag("temk");
inline constexpr unsigned kTempoRubatoTag = MakeTag("temr");
inline constexpr unsigned kPedalTag = MakeTag("pedl");
inline constexpr unsigned kRehearsalTag = MakeTag("fing");
inline constexpr unsigned kGuitarChordTag = MakeTag("guch");
inline constexpr unsigned kArpeggioTag = MakeTag("arpg");
inline constexpr unsigned kTextTag = MakeTag("text");

// MIDI events kept in a measure.
inline constexpr unsigned kChanPressureTag = MakeTag("chpr");
inline constexpr unsigned kKeyPressureTag = MakeTag("kepr");
inline constexpr unsigned kControlEvTag = MakeTag("ctrl");
inline constexpr unsigned kPitchBendTag = MakeTag("bend");
inline constexpr unsigned kMetaEvTag = MakeTag("meta");
inline constexpr unsigned kSysExEvTag = MakeTag("sysx");
inline constexpr unsigned kProgramChangeTag = MakeTag("pchg");

// Spanning symbols: the data record ('-'), its start and end anchors ('[' and ']') and the per-system pieces
// that the model rebuilds ('~').
inline constexpr unsigned kSlurDataTag = MakeTag("slu-");
inline constexpr unsigned kSlurStartTag = MakeTag("slu[");
inline constexpr unsigned kSlurEndTag = MakeTag("slu]");
inline constexpr unsigned kSlurPieceTag = MakeTag("slu~");
inline constexpr unsigned kGlissDataTag = MakeTag("gli-");
inline constexpr unsigned kGlissPieceTag = MakeTag("gli~");
inline constexpr unsigned kHairpinDataTag = MakeTag("dyn-");
inline constexpr unsigned kHairpinStartTag = MakeTag("dyn[");
inline constexpr unsigned kHairpinEndTag = MakeTag("dyn]");
inline constexpr unsigned kHairpinPieceTag = MakeTag("dyn~");
inline constexpr unsigned kCrescendoDataTag = MakeTag("cre-");
inline constexpr unsigned kCrescendoStartTag = MakeTag("cre[");
inline constexpr unsigned kCrescendoEndTag = MakeTag("cre]");
inline constexpr unsigned kCrescendoPieceTag = MakeTag("cre~");
inline constexpr unsigned kAccelerandoDataTag = MakeTag("acc-");
inline constexpr unsigned kAccelerandoStartTag = MakeTag("acc[");
inline constexpr unsigned kAccelerandoEndTag = MakeTag("acc]");
inline constexpr unsigned kAccelerandoPieceTag = MakeTag("acc~");
inline constexpr unsigned kAll8DataTag = MakeTag("al8-");
inline constexpr unsigned kAll8StartTag = MakeTag("al8[");
inline constexpr unsigned kAll8EndTag = MakeTag("al8]");
inline constexpr unsigned kAll8PieceTag = MakeTag("al8~");
inline constexpr unsigned kTrillDataTag = MakeTag("tri-");
inline constexpr unsigned kTrillStartTag = MakeTag("tri[");
inline constexpr unsigned kTrillEndTag = MakeTag("tri]");
inline constexpr unsigned kTrillPieceTag = MakeTag("tri~");
inline constexpr unsigned kOssiaDataTag = MakeTag("oss-");
inline constexpr unsigned kOssiaStartTag = MakeTag("oss[");
inline constexpr unsigned kOssiaEndTag = MakeTag("oss]");
inline constexpr unsigned kOssiaPieceTag = MakeTag("oss~");
inline constexpr unsigned kLongPedalDataTag = MakeTag("ped-");
inline constexpr unsigned kLongPedalStepTag = MakeTag("ped^");
inline constexpr unsigned kLongPedalPieceTag = MakeTag("ped~");
inline constexpr unsigned kLongTremoloDataTag = MakeTag("tre-");
inline constexpr unsigned kLongTremoloPieceTag = MakeTag("tre~");
// Pedal marks drawn in a system they visit, rebuilt after loading.
inline constexpr unsigned kPedalVisitTag = MakeTag("pdv~");
inline constexpr unsigned kLongPedalVisitTag = MakeTag("lpv~");

} // namespace nv
