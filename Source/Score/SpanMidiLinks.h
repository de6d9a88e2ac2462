// How a spanning symbol keeps its MIDI group (the performance group that plays it) in step with what it spans: the
// symbol makes its group with itself and deletes it with itself, and every member that joins or leaves hands its
// notes' MIDI notes to the group and marks its MIDI measure.
#pragma once

namespace nv {

class CDurationChunk;
class CLongChunkData;
class CMidiNoteGroup;
class CNoteBaseChunk;
class CScoreSyncObject;
class CVerticalEventChunk;

namespace spanmidi {

// The id of every group the score makes.
constexpr unsigned kGroupIdFromScore = 0xFFFFFFFFu;

// The symbol's MIDI group; null when it has none.
CMidiNoteGroup* GroupOf(const CScoreSyncObject* symbol);
// The MIDI notes of the chunk's notes join (leave) the group, and the chunk's MIDI measure is marked for it.
void TakeChunkNotes(CMidiNoteGroup* group, const CDurationChunk* chunk);
void DropChunkNotes(CMidiNoteGroup* group, const CDurationChunk* chunk);
// The same for the chunks in every slot of the event.
void TakeEventNotes(CMidiNoteGroup* group, const CVerticalEventChunk* event);
void DropEventNotes(CMidiNoteGroup* group, const CVerticalEventChunk* event);
// One note.
void TakeNote(CMidiNoteGroup* group, const CNoteBaseChunk* note);
void DropNote(CMidiNoteGroup* group, const CNoteBaseChunk* note);
// The chunk's notes sound at another octave (an ottava line took or left it): their MIDI notes take the pitch and
// the chunk's MIDI measure is marked, so that its groups follow.
void RepitchChunkNotes(const CDurationChunk* chunk);
// A value of the symbol changed: the whole group is marked and the staff's MIDI track recalculates.
void Refresh(CLongChunkData* symbol);
// Every measure the symbol's group spans is marked for recalculation; false when the symbol has no group.
bool MarkGroupMeasures(const CScoreSyncObject* symbol);
// The symbol lets its group go: unlinked and deleted.
void DeleteGroup(CScoreSyncObject* symbol);

} // namespace spanmidi
} // namespace nv
