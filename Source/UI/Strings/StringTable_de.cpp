// German texts. Ids missing here fall back to English: the profile entries (section and key names must not
// change with the language) and the empty texts.
#include "Source/UI/Strings/StringTableEntries.h"

namespace nv {

namespace {
// Keep sorted by id.
constexpr CStringTableEntry kGerman[] = {
    {35, "Falsche Dateiversion"},
    {129, "\nENF\nENF\nENF-Dateien (*.enf)\n.enf\nenffile\nEnhanced Notation Format"},
    {162, "Datei beschädigt"},
    {262, "Datei wird geladen\n%s\nbitte warten..."},
    {271, "\n Mid\nMid-Dokument\nMIDI (*.mid;*.rmi)\n.mid;.midi;.rmi\nMid.Document\nMidi-Dokument"},
    {20753, "\n Mid\nMid-Dokument\nMIDI (*.mid;*.rmi)\n.mid;.midi;.rmi\nMid.Document\nMidi-Dokument"},
    {24580, "Standard"},
    {24581, "Liedtext"},
    {24737, "Klavier"},
    {33208, " Komponist"},
    {33209, " Titel"},
    {33210, " Stimmennamen"},
    {44000, "Takt ein-/ausblenden"},
    {44086, "Symbol 'Letzten Takt wiederholen' einfügen"},
    {44094, "Überflüssige Schlüssel entfernen"},
    {44098, "Standardtempo festlegen"},
    {44104, "Dynamik-Eigenschaften"},
    {44105, "Bogen-Eigenschaften"},
    {44106, "Klammerung ändern"},
    {44107, "Triller-Eigenschaften"},
    {44108, "Accelerando/Decelerando-Eigenschaften"},
    {44109, "Dynamiksymbol-Eigenschaften"},
    {44111, "Tempo-Eigenschaften"},
    {44112, "Notensystem erstellen"},
    {44121, "Teil einfügen"},
    {44124, "Teil löschen"},
    {44130, "Anschlagstärke ändern"},
    {44157, "Zivad Erido"},
    {46028, "Standard-Kopfseite"},
    {46029, "Standard zentriert"},
    {46030, "Standard links"},
    {46031, "Standard rechts"},
    {57665, "Beendet die Anwendung; fragt, ob Dokumente gespeichert werden sollen\nBeenden"},
    {61443, "unbenannt"},
    {61446, "Die Datei hat keinen Namen"},
    {61697, "%1 wurde nicht gefunden."},
    {61699, "Änderungen an %1 speichern?"},
    // File-exception causes 0 to 14.
    {61856, "Kein Fehler"},
    {61857, "Ein allgemeiner Fehler ist aufgetreten"},
    {61858, "Die Datei wurde nicht gefunden"},
    {61859, "Ungültiger Dateipfad"},
    {61860, "Zu viele Dateien sind geöffnet"},
    {61861, "Zugriff verweigert"},
    {61862, "Die Datei ist ungültig"},
    {61863, "Unbekannter Fehler"},
    {61864, "Das Verzeichnis ist voll"},
    {61865, "Positionieren fehlgeschlagen"},
    {61866, "Ein Ein-/Ausgabefehler der Hardware"},
    {61867, "Eine Freigabeverletzung ist aufgetreten"},
    {61868, "Eine Sperrverletzung ist aufgetreten"},
    {61869, "Der Datenträger ist voll"},
    {61870, "Das Dateiende wurde erreicht"},
    {63503, "Tempo bearbeiten"},
};
// Stops the build on a misplaced or repeated id, since the bisecting in FindText relies on the
// order and could otherwise miss rows without any sign. Neighbours are compared in pairs: 24737
// followed by 33208 passes, while the two swapped would fail at 33208 >= 24737. Only ids count, so
// 271 and 20753 may carry the same text.
static_assert(IsStrictlySortedById(kGerman), "string ids must be sorted and unique");
} // namespace

// An id belongs here only with a non-empty German text. GetMFCString turns to English when the
// search gives null, but a row holding "" gives a non-null pointer, so the id would come out empty
// and GetUntranslatedStringIds would not list it. As the tables stand, that list is 296 and 297:
// both have an English text and no row here.
std::span<const CStringTableEntry> GetGermanStringTable() {
    // The span takes its length from the array, so a new row needs no count changed elsewhere. It
    // copies nothing and stays valid for the whole run because the array has static storage.
    return kGerman;
}

} // namespace nv
