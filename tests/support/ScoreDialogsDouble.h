// A stand-in for the user interface's dialogs of the editing context: answers the new-part question with the
// records it holds (or with Cancel), answers the page setup with a chosen end code and choice, and counts the
// questions. Install it for the length of a test.
#pragma once

#include "Source/MIDI/DrumPatternList.h"
#include "Source/Score/DrumSet.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Pagging/SymbolDialogValues.h"

#include <functional>
#include <vector>

namespace nvtest {

class CScoreDialogsDouble : public nv::IScoreDialogs {
public:
    CScoreDialogsDouble() { nv::IScoreDialogs::Install(this); }
    ~CScoreDialogsDouble() override { nv::IScoreDialogs::Install(nullptr); }
    CScoreDialogsDouble(const CScoreDialogsDouble&) = delete;
    CScoreDialogsDouble& operator=(const CScoreDialogsDouble&) = delete;

    bool AskNewPart(nv::CScore*, nv::CPageInfo& page, nv::CScoreSetup& setup, nv::CSystemSetup& staffSetup,
                    nv::CPageInfoManager& templates) override {
        ++asked;
        if (!ok)
            return false;
        page = m_page;
        setup = m_setup;
        staffSetup = m_staffSetup;
        templates = m_templates;
        return true;
    }

    int AskPageSettings(bool bAuto, int scoreParts, nv::CPageSettingsChoice& choice) override {
        ++pageSetupAsked;
        askedAuto = bAuto;
        askedParts = scoreParts;
        askedTemplates = choice.templates;
        if (pageSetupResult == 1 || pageSetupResult == 20900)
            choice = pageSetupChoice;
        return pageSetupResult;
    }

    // The signature and tempo dialogs: each records the values it was given, answers with result and, unless
    // that is Cancel, hands back the values queued in the answer fields.
    int RunKeySignatureDialog(int& keyIndex, int& dontShow) override {
        ++asked;
        givenKeyIndex = keyIndex;
        givenDontShow = dontShow;
        if (result != 2) {
            keyIndex = answerKeyIndex < -1 ? keyIndex : answerKeyIndex;
            dontShow = answerDontShow < 0 ? dontShow : answerDontShow;
        }
        return result;
    }
    int RunTimeSignatureDialog(int& numerator, int& denominator, int& suppressCourtesy) override {
        ++asked;
        givenNumerator = numerator;
        givenDenominator = denominator;
        givenSuppress = suppressCourtesy;
        if (result != 2 && answerNumerator >= 0) {
            numerator = answerNumerator;
            denominator = answerDenominator;
            suppressCourtesy = answerSuppress;
        }
        return result;
    }
    int RunTempoDialog(nv::ENF_DURATION& baseNote, int& baseDots, int& tempo) override {
        ++asked;
        givenTempo = tempo;
        givenBaseNote = baseNote;
        givenBaseDots = baseDots;
        if (result != 2 && answerTempo > 0) {
            baseNote = answerBaseNote;
            baseDots = answerBaseDots;
            tempo = answerTempo;
        }
        return result;
    }
    // The workflow dialogs: each keeps the values it was given and, unless it answers Cancel, lets the test's
    // answer function change them (a dialog hands its values back whichever button closed it).
    int RunFormatScoreDialog(bool bAuto, nv::CFormatScoreValues& values) override {
        ++formatAsked;
        formatAuto = bAuto;
        givenFormat = values;
        if (bAuto) {
            // As the real dialog does unshown: the scale box on, the scale the optimal one.
            values.m_bScale = 1;
            values.m_nScale = values.m_nOptimalScale;
            return formatAutoResult;
        }
        if (answerFormat)
            answerFormat(values);
        return formatResult;
    }
    int RunScoreHeaderDialog(nv::CScoreHeaderValues& values) override {
        ++headerAsked;
        givenHeader = values;
        if (answerHeader)
            answerHeader(values);
        return result;
    }
    int RunAddEmptyPagesDialog(int& systems, int& measures) override {
        ++emptyPagesAsked;
        givenSystems = systems;
        givenMeasures = measures;
        if (answerSystems >= -1000) {
            systems = answerSystems;
            measures = answerMeasures;
        }
        return result;
    }
    int RunUnifyScoreDialog(int& dontLaunch, nv::CPart::UnifyScoreOptions& options) override {
        ++unifyAsked;
        givenDontLaunch = dontLaunch;
        givenUnify = options;
        if (answerUnify)
            answerUnify(dontLaunch, options);
        return result;
    }
    int formatResult = 1, formatAutoResult = 1, formatAsked = 0;
    bool formatAuto = false;
    nv::CFormatScoreValues givenFormat;
    std::function<void(nv::CFormatScoreValues&)> answerFormat;
    int headerAsked = 0;
    nv::CScoreHeaderValues givenHeader;
    std::function<void(nv::CScoreHeaderValues&)> answerHeader;
    int emptyPagesAsked = 0, givenSystems = 0, givenMeasures = 0, answerSystems = -10000, answerMeasures = 0;
    int unifyAsked = 0, givenDontLaunch = 0;
    nv::CPart::UnifyScoreOptions givenUnify;
    std::function<void(int&, nv::CPart::UnifyScoreOptions&)> answerUnify;
    // The drum-track chooser: records what it was given, answers drumResult and hands back the queued list, part
    // and pattern; the application's follow-ups are counted.
    int RunAutomaticDrumTrackDialog(nv::CScore* score, nv::CDrumPatternList& list, nv::CPart*& part,
                                    nv::CDrumData& pattern) override {
        ++drumAsked;
        drumGivenScore = score;
        drumGivenList = list;
        drumGivenPart = part;
        if (drumResult == 1) {
            list = drumAnswerList;
            part = drumAnswerPart;
        }
        if (drumResult == 2125)
            pattern = drumAnswerPattern;
        return drumResult;
    }
    void EditDrumPatternInNewDocument(const nv::CDrumData& pattern) override { drumEdited.push_back(pattern); }
    void NewDocumentForDrumPattern() override { ++drumNewDocuments; }
    int drumResult = 2;
    int drumAsked = 0;
    nv::CScore* drumGivenScore = nullptr;
    nv::CDrumPatternList drumGivenList;
    nv::CPart* drumGivenPart = nullptr;
    nv::CDrumPatternList drumAnswerList;
    nv::CPart* drumAnswerPart = nullptr;
    nv::CDrumData drumAnswerPattern;
    std::vector<nv::CDrumData> drumEdited;
    int drumNewDocuments = 0;

    // The symbol property dialogs: each keeps what it was given and, unless the result is Cancel, hands back the
    // answer its test prepared (a function over the given values; none leaves them as given).
    int RunNoteDialog(nv::CNoteDialogValues& values) override {
        ++asked;
        givenNote = values;
        if (result != 2 && answerNote)
            answerNote(values);
        return result;
    }
    int RunTwoValueDialog(nv::CTwoValueDialogValues& values) override {
        ++asked;
        givenTwoValue = values;
        if (result != 2 && answerTwoValue)
            answerTwoValue(values);
        return result;
    }
    int RunMultiRestDialog(int& count) override {
        ++asked;
        givenCount = count;
        if (result != 2 && answerCount > 0)
            count = answerCount;
        return result;
    }
    int RunExpressionDialog(nv::CString& text) override {
        ++asked;
        givenText = text;
        if (result != 2)
            text = answerText;
        return result;
    }
    int RunBarlineDialog(nv::CBarlineDialogValues& values) override {
        ++asked;
        givenBarline = values;
        if (result != 2 && answerBarline)
            answerBarline(values);
        return result;
    }
    int RunAltEndingsDialog(unsigned& endings) override {
        ++asked;
        givenEndings = endings;
        if (result != 2)
            endings = answerEndings;
        return result;
    }
    int RunArpeggioDialog(int& value, int& applyToAll, int& futureFiles) override {
        ++asked;
        givenArpeggio = value;
        if (result != 2) {
            value = answerArpeggio;
            applyToAll = answerApplyToAll;
            futureFiles = answerFutureFiles;
        }
        return result;
    }
    int RunTrillDialog(int& level, int& applyToAll) override {
        ++asked;
        givenLevel = level;
        if (result != 2) {
            level = answerLevel;
            applyToAll = answerApplyToAll;
        }
        return result;
    }
    int RunTupletDialog(nv::CTupletDialogValues& values) override {
        ++asked;
        givenTuplet = values;
        if (result != 2 && answerTuplet)
            answerTuplet(values);
        return result;
    }
    nv::CBarlineDialogValues givenBarline;
    std::function<void(nv::CBarlineDialogValues&)> answerBarline;
    unsigned givenEndings = 0, answerEndings = 0;
    int givenArpeggio = 0, answerArpeggio = 0, answerApplyToAll = 0, answerFutureFiles = 0;
    int givenLevel = 0, answerLevel = 1;
    nv::CTupletDialogValues givenTuplet;
    std::function<void(nv::CTupletDialogValues&)> answerTuplet;
    nv::CNoteDialogValues givenNote;
    std::function<void(nv::CNoteDialogValues&)> answerNote;
    nv::CTwoValueDialogValues givenTwoValue;
    std::function<void(nv::CTwoValueDialogValues&)> answerTwoValue;
    int givenCount = 0, answerCount = 0;
    nv::CString givenText, answerText;

    // The guitar chord dialog: records the chord it was given and whether it started from the last one, answers
    // with guitarChordResult and, unless that is Cancel, hands back the answer record and display mode.
    int RunGuitarChordDialog(nv::CGuitarChordChunk& chord, bool fromLastChord) override {
        ++guitarChordAsked;
        givenChord = chord.GetData();
        givenFromLast = fromLastChord;
        givenChordSettings = chord.GetDocProperties();
        if (guitarChordResult != 2)
            chord.SetDataDirect(answerChord, answerChordDisplayMode);
        return guitarChordResult;
    }

    // The percussion map dialog: records what it was given and, unless the result is Cancel, hands back
    // answerDrums.
    int RunDrumSetDialog(nv::CDrumSet& drums, int numLines) override {
        ++drumSetAsked;
        givenDrums = drums;
        givenDrumLines = numLines;
        if (drumSetResult != 2)
            drums = answerDrums;
        return drumSetResult;
    }
    int drumSetAsked = 0;
    int drumSetResult = 2;
    int givenDrumLines = 0;
    nv::CDrumSet givenDrums;
    nv::CDrumSet answerDrums;
    int guitarChordAsked = 0;
    int guitarChordResult = 1;
    nv::CGuitarChunkData answerChord;
    int answerChordDisplayMode = 0;
    nv::CGuitarChunkData givenChord;
    bool givenFromLast = false;
    nv::IPropertiesOwner* givenChordSettings = nullptr;

    int result = 1;
    int answerKeyIndex = -2, answerDontShow = -1;
    int givenKeyIndex = 0, givenDontShow = 0;
    int answerNumerator = -1, answerDenominator = 0, answerSuppress = 0;
    int givenNumerator = 0, givenDenominator = 0, givenSuppress = 0;
    nv::ENF_DURATION answerBaseNote{}, givenBaseNote{};
    int answerBaseDots = 0, answerTempo = 0, givenBaseDots = 0, givenTempo = 0;

    bool ok = true;
    int asked = 0;
    int pageSetupResult = 2;
    nv::CPageSettingsChoice pageSetupChoice;
    int pageSetupAsked = 0;
    bool askedAuto = false;
    int askedParts = 0;
    nv::CPageInfoManager askedTemplates;
    nv::CPageInfo m_page;
    nv::CScoreSetup m_setup;
    nv::CSystemSetup m_staffSetup;
    nv::CPageInfoManager m_templates;
};

} // namespace nvtest
