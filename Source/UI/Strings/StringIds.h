// The string-table ids that the code names, each defined once, under the resource name it has.
//
// Each group is an X-macro list of X(name, id): NV_STRING_IDS(X) runs over every id that has a text in the
// English table (an empty text included), NV_STRING_IDS_WITHOUT_TEXT(X) over the ids that callers pass
// although the table holds no text for them (the caller shows what the table gives: nothing). The same lists
// define the constants below and let the string-table tests check every id, so a new id goes into a list,
// never into a local constant of the file that uses it.
#pragma once

// Messages of score loading.
#define NV_STRING_IDS_SCORE_LOADING(X)                                                                                 \
    X(IDS_INCORRECT_FILE_VERSION, 35)                                                                                  \
    X(IDS_FILE_CORRUPTED, 162)                                                                                         \
    X(IDS_LOADING_FILE, 262)

// Why a MIDI file is refused although it reads: the bound of what one score can hold that it passes.
#define NV_STRING_IDS_MIDI_FILE_BOUNDS(X)                                                                              \
    X(IDS_MIDI_MORE_BARS, 317)                                                                                         \
    X(IDS_MIDI_BARS_AND_TRACKS, 318)                                                                                   \
    X(IDS_MIDI_HELD_NOTES, 319)                                                                                        \
    X(IDS_MIDI_MORE_TRACKS, 320)                                                                                       \
    X(IDS_MIDI_NOTES_IN_BAR, 321)                                                                                      \
    X(IDS_MIDI_STAFF_RECORD, 323)                                                                                      \
    X(IDS_MIDI_TEXT_CUT, 324)                                                                                          \
    X(IDS_MIDI_NO_TRACKS, 325)

// What the sound devices tell the user.
#define NV_STRING_IDS_SOUND_OUTPUT(X) X(IDS_NO_AUDIO_OUTPUT, 338)

// Told when a score opens and some of its page-image files cannot be found.
#define NV_STRING_IDS_PAGE_IMAGES(X)                                                                                   \
    X(IDS_PAGE_IMAGES_NOT_FOUND, 360)                                                                                  \
    X(IDS_PAGE_IMAGES_NOT_FOUND_CAPTION, 361)                                                                          \
    X(IDS_PAGE_IMAGES_NOT_READ, 380)                                                                                   \
    X(IDS_PAGE_IMAGE_FILE_UNREADABLE, 381)                                                                             \
    X(IDS_PAGE_IMAGE_BMP_DAMAGED, 382)                                                                                 \
    X(IDS_PAGE_IMAGE_BMP_COMPRESSION, 383)                                                                             \
    X(IDS_PAGE_IMAGE_BMP_BIT_COUNT, 384)                                                                               \
    X(IDS_PAGE_IMAGE_BMP_TOP_DOWN, 385)                                                                                \
    X(IDS_PAGE_IMAGE_KIND_NOT_READ, 386)

// What the program says when a score or the settings cannot be kept where they belong.
#define NV_STRING_IDS_KEEPING_FILES(X)                                                                                 \
    X(IDS_SAVE_FOLDER_UNUSABLE, 365)                                                                                   \
    X(IDS_SETTINGS_SET_ASIDE, 366)                                                                                     \
    X(IDS_SETTINGS_UNREADABLE, 367)                                                                                    \
    X(IDS_SETTINGS_NOT_WRITTEN, 368)                                                                                   \
    X(IDS_SETTINGS_FILE_DAMAGED, 369)                                                                                  \
    X(IDS_CAUSE_UNKNOWN, 370)                                                                                          \
    X(IDS_FILE_CHANGED_ON_DISK, 390)                                                                                   \
    X(IDS_SCORE_NOT_WRITABLE, 391)

// Document-template strings (title, file filter and type names, one field per line).
#define NV_STRING_IDS_DOC_TEMPLATES(X)                                                                                 \
    X(IDR_SCORETYPE, 129)                                                                                              \
    X(IDR_KARAOKETYPE, 271)                                                                                            \
    X(IDR_MIDITYPE, 20753)

// Default names the score gives its text styles, voices, page settings and ossia rows.
#define NV_STRING_IDS_DEFAULT_NAMES(X)                                                                                 \
    X(IDS_STYLE_DEFAULT, 24580)                                                                                        \
    X(IDS_STYLE_LYRIC, 24581)                                                                                          \
    X(IDS_NEW_SCORE_TITLE, 24613)                                                                                      \
    X(IDS_VOICE_PIANO, 24737)                                                                                          \
    X(IDS_STYLE_COMPOSER, 33208)                                                                                       \
    X(IDS_STYLE_TITLE, 33209)                                                                                          \
    X(IDS_STYLE_PART_NAMES, 33210)                                                                                     \
    X(IDS_PAGE_DEFAULT_HEADER, 46028)                                                                                  \
    X(IDS_PAGE_DEFAULT_CENTERED, 46029)                                                                                \
    X(IDS_PAGE_DEFAULT_LEFT, 46030)                                                                                    \
    X(IDS_PAGE_DEFAULT_RIGHT, 46031)                                                                                   \
    X(IDS_IMAGE_NOT_FOUND, 46035)                                                                                      \
    X(IDS_PERCUSSION_INSTRUMENT, 63037)                                                                                \
    X(IDS_PERCUSSION_KIT, 322)                                                                                         \
    X(IDS_OSSIA_TOP, 63065)                                                                                            \
    X(IDS_OSSIA_BOTTOM, 63066)

// Undo-step names: the name the undo and redo commands show for a step of the score operator.
#define NV_STRING_IDS_UNDO_STEPS(X)                                                                                    \
    X(IDS_SHOW_HIDE_MEASURE, 44000)                                                                                    \
    X(IDS_DELETE_STAFF, 44004)                                                                                         \
    X(IDS_DELETE_SYMBOL, 44040)                                                                                        \
    X(IDS_CHANGE_ARTICULATION, 44041)                                                                                  \
    X(IDS_DELETE_ARTICULATION, 44042)                                                                                  \
    X(IDS_DELETE_SELECTION, 44043)                                                                                     \
    X(IDS_DELETE_VERTICAL_EVENT, 44044)                                                                                \
    X(IDS_DELETE_NOTEHEAD, 44045)                                                                                      \
    X(IDS_INSERT_ACCIDENTAL, 44046)                                                                                    \
    X(IDS_DELETE_REST, 44047)                                                                                          \
    X(IDS_DELETE_NOTE, 44048)                                                                                          \
    X(IDS_INSERT_TIE, 44050)                                                                                           \
    X(IDS_INSERT_MULTIPLE_TIE, 44051)                                                                                  \
    X(IDS_DELETE_TIE, 44052)                                                                                           \
    X(IDS_DELETE_MULTIPLE_TIE, 44053)                                                                                  \
    X(IDS_DELETE_LEGATO, 44055)                                                                                        \
    X(IDS_DELETE_ACCELERANDO, 44059)                                                                                   \
    X(IDS_DELETE_DESCELERANDO, 44061)                                                                                  \
    X(IDS_DELETE_CRESCENDO, 44063)                                                                                     \
    X(IDS_DELETE_DECRESCENDO, 44065)                                                                                   \
    X(IDS_DELETE_GUITAR_CHORD, 44067)                                                                                  \
    X(IDS_CHANGE_TIME_SIGNATURE, 44068)                                                                                \
    X(IDS_CHANGE_KEY_SIGNATURE, 44069)                                                                                 \
    X(IDS_DELETE_CLEF, 44071)                                                                                          \
    X(IDS_DELETE_OTTAVA_ALTO, 44073)                                                                                   \
    X(IDS_DELETE_OTTAVA_BASO, 44075)                                                                                   \
    X(IDS_DELETE_TRILL, 44077)                                                                                         \
    X(IDS_CHANGE_TRILL_ACCIDENTAL, 44078)                                                                              \
    X(IDS_INSERT_GLISSANDO, 44079)                                                                                     \
    X(IDS_DELETE_GLISSANDO, 44080)                                                                                     \
    X(IDS_INSERT_TUPLET, 44081)                                                                                        \
    X(IDS_DELETE_TUPLET, 44082)                                                                                        \
    X(IDS_INSERT_JUMP_SYMBOL, 44083)                                                                                   \
    X(IDS_DELETE_JUMP_SYMBOL, 44084)                                                                                   \
    X(IDS_CHANGE_NUMBER_OF_DOTS, 44085)                                                                                \
    X(IDS_INSERT_REPEAT_LAST_MEASURE, 44086)                                                                           \
    X(IDS_INSERT_MULTI_MEASURE_REST, 44088)                                                                            \
    X(IDS_EDIT_SHAPE_AND_POSITION, 44090)                                                                              \
    X(IDS_PASTE, 44093)                                                                                                \
    X(IDS_REMOVE_USELESS_CLEFS, 44094)                                                                                 \
    X(IDS_REMOVE_TEMPO_MARK, 44097)                                                                                    \
    X(IDS_SET_DEFAULT_TEMPO, 44098)                                                                                    \
    X(IDS_DEFAULT_VOICES, 44100)                                                                                       \
    X(IDS_DYNAMICS_PROPERTIES, 44104)                                                                                  \
    X(IDS_SLUR_PROPERTIES, 44105)                                                                                      \
    X(IDS_CHANGE_BRACKETING, 44106)                                                                                    \
    X(IDS_TRILL_PROPERTIES, 44107)                                                                                     \
    X(IDS_ACCELERANDO_PROPERTIES, 44108)                                                                               \
    X(IDS_DYNAMIC_SYMBOL_PROPERTIES, 44109)                                                                            \
    X(IDS_TEMPO_PROPERTIES, 44111)                                                                                     \
    X(IDS_CREATE_STAFF, 44112)                                                                                         \
    X(IDS_INSERT_PART, 44121)                                                                                          \
    X(IDS_DELETE_PART, 44124)                                                                                          \
    X(IDS_INSERT_PEDAL, 44131)                                                                                         \
    X(IDS_DELETE_PEDAL, 44132)                                                                                         \
    X(IDS_UNIFY_SCORE, 44157)                                                                                          \
    X(IDS_CHANGE_CHUNK_VISIBILITY, 44115)                                                                              \
    X(IDS_TEMPO_MARK_PROPERTIES, 44116)                                                                                \
    X(IDS_DELETE_ARPEGGIO, 44119)                                                                                      \
    X(IDS_CHANGE_TEXT, 44126)                                                                                          \
    X(IDS_DELETE_TEXT, 44127)                                                                                          \
    X(IDS_SET_LYRIC, 44129)                                                                                            \
    X(IDS_CHANGE_VELOCITY, 44130)                                                                                      \
    X(IDS_CHANGE_DRUM_SET, 44160)                                                                                      \
    X(IDS_DELETE_EXPRESSION, 44191)                                                                                    \
    X(IDS_EDIT_TEMPO, 63503)                                                                                           \
    X(IDS_TEMPO_RUBATO_PROPERTIES, 64753)

// The framework's document strings and prompts (an empty text shows an empty message box).
#define NV_STRING_IDS_FRAMEWORK(X)                                                                                     \
    X(AFX_IDS_SAVEFILE, 61441)                                                                                         \
    X(AFX_IDS_UNTITLED, 61443)                                                                                         \
    X(AFX_IDS_SAVEFILECOPY, 61444)                                                                                     \
    X(AFX_IDS_UNNAMED_FILE, 61446)                                                                                     \
    X(AFX_IDP_FAILED_TO_OPEN_DOC, 61697)                                                                               \
    X(AFX_IDP_ASK_TO_SAVE, 61699)                                                                                      \
    X(AFX_IDP_FAILED_TO_CREATE_DOC, 61700)                                                                             \
    X(AFX_IDP_UNREG_DONE, 61707)                                                                                       \
    X(AFX_IDP_UNREG_FAILURE, 61708)                                                                                    \
    X(AFX_IDP_FAILED_INVALID_FORMAT, 61728)                                                                            \
    X(AFX_IDP_FAILED_INVALID_PATH, 61729)                                                                              \
    X(AFX_IDP_FAILED_DISK_FULL, 61730)                                                                                 \
    X(AFX_IDP_FAILED_ACCESS_READ, 61731)                                                                               \
    X(AFX_IDP_FAILED_ACCESS_WRITE, 61732)

// Data-exchange prompts of dialog fields.
#define NV_STRING_IDS_DATA_EXCHANGE(X)                                                                                 \
    X(AFX_IDP_PARSE_INT, 61712)                                                                                        \
    X(AFX_IDP_PARSE_REAL, 61713)                                                                                       \
    X(AFX_IDP_PARSE_INT_RANGE, 61714)                                                                                  \
    X(AFX_IDP_PARSE_REAL_RANGE, 61715)                                                                                 \
    X(AFX_IDP_PARSE_STRING_SIZE, 61716)                                                                                \
    X(AFX_IDP_PARSE_RADIO_BUTTON, 61717)                                                                               \
    X(AFX_IDP_PARSE_BYTE, 61718)                                                                                       \
    X(AFX_IDP_PARSE_UINT, 61719)

// File-exception messages: the text for cause c (CFileException::none to endOfFile) is AFX_IDP_FILE_NONE + c.
#define NV_STRING_IDS_FILE_EXCEPTIONS(X) X(AFX_IDP_FILE_NONE, 61856)

// Page settings and line edits of the page layout.
#define NV_STRING_IDS_PAGE_LAYOUT(X)                                                                                   \
    X(IDS_PORTRAIT, 46005)                                                                                             \
    X(IDS_LANDSCAPE, 46006)                                                                                            \
    X(IDS_BARLINE_COUNTS_DIFFER, 61471)

// Message boxes with a check box: the standard button texts, and the score frame's overlay question.
#define NV_STRING_IDS_CHECKED_BOXES(X)                                                                                 \
    X(IDS_OVERLAY_QUESTION, 22504)                                                                                     \
    X(IDS_KEEP_OVERLAY, 22505)                                                                                         \
    X(IDS_SPLIT_SCREEN, 22506)                                                                                         \
    X(IDS_OVERLAY, 22507)                                                                                              \
    X(IDS_BUTTON_ABORT, 24598)                                                                                         \
    X(IDS_BUTTON_RETRY, 24599)                                                                                         \
    X(IDS_BUTTON_IGNORE, 24600)                                                                                        \
    X(IDS_BUTTON_YES, 24601)                                                                                           \
    X(IDS_BUTTON_NO, 24602)                                                                                            \
    X(IDS_BUTTON_CANCEL, 24603)                                                                                        \
    X(IDS_BUTTON_OK, 24604)                                                                                            \
    X(IDS_DONT_SHOW_AGAIN, 63051)

// Words that describe a rhythm in the automatic-tuplet question: the question itself, the note-value names
// (IDS_AUTO_TUPLETS_QUESTION + note value), the nouns, "dotted", the tuplets' plural names
// (IDS_WORD_RESTS + actual number, 2..15) and "and".
#define NV_STRING_IDS_RHYTHM_WORDS(X)                                                                                  \
    X(IDS_AUTO_TUPLETS_QUESTION, 25100)                                                                                \
    X(IDS_DURATION_NAME_BREVE, 25101)                                                                                  \
    X(IDS_DURATION_NAME_128TH, 25109)                                                                                  \
    X(IDS_WORD_NOTE, 25110)                                                                                            \
    X(IDS_WORD_NOTES, 25111)                                                                                           \
    X(IDS_WORD_REST, 25112)                                                                                            \
    X(IDS_WORD_RESTS, 25113)                                                                                           \
    X(IDS_WORD_DOTTED, 25114)                                                                                          \
    X(IDS_TUPLET_PLURAL_DUPLETS, 25115)                                                                                \
    X(IDS_TUPLET_PLURAL_15, 25128)                                                                                     \
    X(IDS_WORD_AND, 25129)                                                                                             \
    X(IDS_AUTO_TUPLETS, 25130)                                                                                         \
    X(IDS_AUTO_TUPLETS_STOP, 25131)

// Messages of the score structure commands.
#define NV_STRING_IDS_STRUCTURE_COMMANDS(X)                                                                            \
    X(IDS_SELECT_ALL_THEN_APPLY, 44196)                                                                                \
    X(IDS_DELETE_ENTIRE_PART_TITLE, 50072)                                                                             \
    X(IDS_DELETE_ENTIRE_PART_QUESTION, 50073)                                                                          \
    X(IDS_DELETE_LINE_BARLINE_WARNING, 54055)

// Undo-step names of note entry, measure symbols and spanning symbols over a selection.
#define NV_STRING_IDS_NOTE_ENTRY(X)                                                                                    \
    X(IDS_ALIGN_SYMBOLS, 41745)                                                                                        \
    X(IDS_ADD_NOTEHEAD, 44007)                                                                                         \
    X(IDS_REMOVE_NOTEHEAD, 44008)                                                                                      \
    X(IDS_INSERT_NOTE, 44009)                                                                                          \
    X(IDS_INSERT_STEM, 44010)                                                                                          \
    X(IDS_REMOVE_NOTE, 44011)                                                                                          \
    X(IDS_INSERT_REST, 44013)                                                                                          \
    X(IDS_INSERT_REST_IN_EVENT, 44014)                                                                                 \
    X(IDS_REMOVE_REST, 44015)                                                                                          \
    X(IDS_FLIP_SELECTED_STEMS, 44092)                                                                                  \
    X(IDS_DELETE_SELECTED_ARTICULATIONS, 44199)                                                                        \
    X(IDS_INSERT_REHEARSAL_NUMBER, 44039)                                                                              \
    X(IDS_INSERT_LEGATO, 44054)                                                                                        \
    X(IDS_INSERT_RITTENUTO, 44056)                                                                                     \
    X(IDS_INSERT_ACCELERANDO, 44058)                                                                                   \
    X(IDS_INSERT_DESCELERANDO, 44060)                                                                                  \
    X(IDS_INSERT_CRESCENDO, 44062)                                                                                     \
    X(IDS_INSERT_DECRESCENDO, 44064)                                                                                   \
    X(IDS_INSERT_CLEF, 44070)                                                                                          \
    X(IDS_INSERT_OTTAVA_ALTO, 44072)                                                                                   \
    X(IDS_INSERT_OTTAVA_BASO, 44074)                                                                                   \
    X(IDS_INSERT_TRILL, 44076)                                                                                         \
    X(IDS_DELETE_REPEAT_LAST_MEASURE, 44087)                                                                           \
    X(IDS_DELETE_MULTI_MEASURE_REST, 44089)                                                                            \
    X(IDS_INSERT_TEMPO_MARK, 44096)                                                                                    \
    X(IDS_INSERT_ARPEGGIO, 44118)                                                                                      \
    X(IDS_INSERT_TEXT, 44125)                                                                                          \
    X(IDS_CHANGE_NOTE, 44158)                                                                                          \
    X(IDS_CHANGE_REST, 44159)                                                                                          \
    X(IDS_DELETE_FERMATA, 44161)                                                                                       \
    X(IDS_ADD_FERMATA, 44162)                                                                                          \
    X(IDS_INSERT_TREMOLO, 44192)                                                                                       \
    X(IDS_DELETE_TREMOLO, 44193)
// The new-score, page setup and page template dialogs.
#define NV_STRING_IDS_PAGE_SETUP_DIALOGS(X)                                                                            \
    X(IDS_SYSTEM_TYPE_IN_PART, 42)                                                                                     \
    X(IDS_NEW_PART_SETTINGS, 43)                                                                                       \
    X(IDS_LAYOUT_FROM_RECOGNITION, 46000)                                                                              \
    X(IDS_LAYOUT_LOOSE_LEAF, 46001)                                                                                    \
    X(IDS_LAYOUT_LOOSE_LEAF_HEADER, 46002)                                                                             \
    X(IDS_LAYOUT_FACING, 46003)                                                                                        \
    X(IDS_LAYOUT_FACING_HEADER, 46004)                                                                                 \
    X(IDS_PAPER_A4, 46007)                                                                                             \
    X(IDS_PAPER_LETTER, 46008)                                                                                         \
    X(IDS_PAPER_LEGAL, 46009)                                                                                          \
    X(IDS_FRONT_PAGE, 46013)                                                                                           \
    X(IDS_PAGE_ALIGNMENT, 46014)                                                                                       \
    X(IDS_LEFT_PAGE, 46015)                                                                                            \
    X(IDS_RIGHT_PAGE, 46016)                                                                                           \
    X(IDS_PAGE_MARGINS, 46017)                                                                                         \
    X(IDS_PAGE_TYPES, 46018)                                                                                           \
    X(IDS_AVAILABLE_LAYOUTS, 46019)                                                                                    \
    X(IDS_PAGE_LAYOUT_GROUP, 46020)                                                                                    \
    X(IDS_PAPER_CUSTOM, 46021)                                                                                         \
    X(IDS_AVAILABLE_A4_LAYOUTS, 46022)                                                                                 \
    X(IDS_AVAILABLE_LETTER_LAYOUTS, 46023)                                                                             \
    X(IDS_AVAILABLE_LEGAL_LAYOUTS, 46024)                                                                              \
    X(IDS_AVAILABLE_CUSTOM_LAYOUTS, 46025)                                                                             \
    X(IDS_REMOVE_LAYOUT_QUESTION, 46026)                                                                               \
    X(IDS_DOCUMENT_PAGE_SETUP, 46027)                                                                                  \
    X(IDS_LAYOUT_CENTER_ON_PAGE, 46032)                                                                                \
    X(IDS_NEW_LAYOUT, 46034)                                                                                           \
    X(IDS_LAYOUT_SEPARATOR, 46036)                                                                                     \
    X(IDS_LAYOUT_LIST_FULL, 46037)                                                                                     \
    X(IDS_UNIT_INCHES, 52000)                                                                                          \
    X(IDS_UNIT_CM, 52001)

// Guitar chords: the chord dialogs, the chord library's messages and the display choices.
#define NV_STRING_IDS_GUITAR_CHORDS(X)                                                                                 \
    X(IDS_GUCH_ADD_TITLE, 102)                                                                                         \
    X(IDS_GUCH_CHANGE_TITLE, 103)                                                                                      \
    X(IDS_GUCH_LABEL_EXISTS, 104)                                                                                      \
    X(IDS_GUCH_CANT_LOAD_RESOURCE, 160)                                                                                \
    X(IDS_GUCH_NOT_A_LIBRARY, 161)                                                                                     \
    X(IDS_GUCH_ADD, 24726)                                                                                             \
    X(IDS_GUCH_DONE, 24727)                                                                                            \
    X(IDS_INSERT_GUITAR_CHORD, 44066)                                                                                  \
    X(IDS_GUCH_NAME_AND_FRETBOARD, 55002)                                                                              \
    X(IDS_GUCH_FRETBOARD_ONLY, 55003)                                                                                  \
    X(IDS_GUCH_NAME_ONLY, 55004)                                                                                       \
    X(IDS_GUCH_FROM_GLOBAL, 55016)

// Transposition and the signature and tempo dialogs.
#define NV_STRING_IDS_TRANSPOSITION(X)                                                                                 \
    X(IDS_KEY_MINOR, 24692)                                                                                            \
    X(IDS_KEY_MAJOR, 24693)                                                                                            \
    X(IDS_TRANSPOSE_FAILED, 24744)                                                                                     \
    X(IDS_PROPERTIES, 44164)                                                                                           \
    X(IDS_TRANSPOSE, 44184)

// The System Manager and the dialogs that move through a score's lines, pages and parts.
#define NV_STRING_IDS_SYSTEM_MANAGER(X)                                                                                \
    X(IDS_DONT_DISPLAY_DIALOG, 30)                                                                                     \
    X(IDS_DATA_LOSS_QUESTION, 47)                                                                                      \
    X(IDS_CHANGES_PENDING, 112)                                                                                        \
    X(IDS_DONT_DISPLAY_INFORMATION, 124)                                                                               \
    X(IDS_CHECK_ONE_STAFF, 167)                                                                                        \
    X(IDS_BUTTON_OK_NEW, 24608)                                                                                        \
    X(IDS_BUTTON_APPLY, 24634)                                                                                         \
    X(IDS_BUTTON_DISCARD, 24650)                                                                                       \
    X(IDS_CHANGE_SCORE_VOICES, 44091)                                                                                  \
    X(IDS_SYSTEM_MANAGER_CHANGES, 44113)                                                                               \
    X(IDS_ADDING_PART_CAPTION, 52049)                                                                                  \
    X(IDS_ADDING_PART_TEXT, 52050)

// Tablature tunings and percussion maps.
#define NV_STRING_IDS_TEMPLATES(X)                                                                                     \
    X(IDS_DRUMSET_INCOMPLETE, 125)                                                                                     \
    X(IDS_PROCESSING_WAIT, 268)                                                                                        \
    X(IDS_DEFAULT_TEMPLATE, 50069)

// Joins the groups into one list. A new group has to be named here, or its ids get no constants
// and are missed by whatever runs over the list. The ids do not come in numeric order. Ids reached
// by adding to a base appear only where a group names them: IDS_AUTO_TUPLETS_QUESTION + 9 is
// 25109, which has an entry, while 25102 has none. Each line but the last must end in its
// backslash, with nothing after it, or the list stops there.
#define NV_STRING_IDS(X)                                                                                               \
    NV_STRING_IDS_SYSTEM_MANAGER(X)                                                                                    \
    NV_STRING_IDS_TRANSPOSITION(X)                                                                                     \
    NV_STRING_IDS_GUITAR_CHORDS(X)                                                                                     \
    NV_STRING_IDS_STRUCTURE_COMMANDS(X)                                                                                \
    NV_STRING_IDS_PAGE_SETUP_DIALOGS(X)                                                                                \
    NV_STRING_IDS_CHECKED_BOXES(X)                                                                                     \
    NV_STRING_IDS_SCORE_LOADING(X)                                                                                     \
    NV_STRING_IDS_MIDI_FILE_BOUNDS(X)                                                                                  \
    NV_STRING_IDS_SOUND_OUTPUT(X)                                                                                      \
    NV_STRING_IDS_PAGE_IMAGES(X)                                                                                       \
    NV_STRING_IDS_KEEPING_FILES(X)                                                                                     \
    NV_STRING_IDS_PAGE_LAYOUT(X)                                                                                       \
    NV_STRING_IDS_RHYTHM_WORDS(X)                                                                                      \
    NV_STRING_IDS_DOC_TEMPLATES(X)                                                                                     \
    NV_STRING_IDS_DEFAULT_NAMES(X)                                                                                     \
    NV_STRING_IDS_UNDO_STEPS(X)                                                                                        \
    NV_STRING_IDS_NOTE_ENTRY(X)                                                                                        \
    NV_STRING_IDS_FRAMEWORK(X)                                                                                         \
    NV_STRING_IDS_DATA_EXCHANGE(X)                                                                                     \
    NV_STRING_IDS_FILE_EXCEPTIONS(X)                                                                                   \
    NV_STRING_IDS_TEMPLATES(X)

// Reported when a dialog's data exchange fails with an unexpected exception; the table has no text for it.
#define NV_STRING_IDS_WITHOUT_TEXT(X) X(AFX_IDP_INTERNAL_FAILURE, 61704)

namespace nv {

// Turns X(IDS_LOADING_FILE, 262) into "inline constexpr unsigned IDS_LOADING_FILE = 262;". The
// semicolon belongs to this macro because the lists put no separator between their entries. With
// inline, all source files that include the header share one constant instead of each having its
// own. The name is an ordinary macro argument, so if a macro of the same name is already defined,
// its replacement lands here and the definition breaks.
#define NV_DEFINE_STRING_ID(name, id) inline constexpr unsigned name = id;
// Both lists expand inside the namespace, so the constants are nv::IDS_LOADING_FILE and so on,
// while the list macros themselves know no namespace. A name that stands in two groups, or in both
// lists, stops the build as a redefinition; one number under two names compiles without a word.
// Ids with and without a text become the same kind of constant, so only the lists tell them apart.
// The helper macro is undefined afterwards, but the lists stay defined for other code to run over.
NV_STRING_IDS(NV_DEFINE_STRING_ID)
NV_STRING_IDS_WITHOUT_TEXT(NV_DEFINE_STRING_ID)
#undef NV_DEFINE_STRING_ID

} // namespace nv
