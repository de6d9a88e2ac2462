// A document for the tests of the score model: a framework document with its own settings (the ones the score
// model reads, with the application's defaults) and object-id generator, and MIDI instruments only when a test
// hands it an instrument list.
#pragma once

#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/ScoreIdGenerator.h"

namespace nvtest {

class CTestScoreDocument : public nv::CDocument, public nv::IPropertiesOwner, public nv::IScoreDocument {
public:
    CTestScoreDocument() {
        InitializeProperties(false);
        CreateItem_int(8242, false, 1);     // the first bar's number
        CreateItem_bool(8252, false, true); // bars that don't fill up are shown
        CreateItem_int(8254, false, 0);     // clefs repeated at every line
        CreateItem_bool(8225, false, true); // notes of two voices may share one head
        CreateItem_int(8247, false, 0);     // lyrics shown
        InitializeHiddenProperties(false);
        CreateItem_int(8299, false, 2);
    }

    nv::CDocument* GetScoreDocument() override { return this; }
    nv::CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    nv::IPropertiesOwner* GetDocProperties() override { return this; }
    nv::CInstrumentList* GetInstrumentList() override { return m_pInstruments; }

    nv::CScoreIdGenerator m_IDGen;
    nv::CInstrumentList* m_pInstruments = nullptr; // not owned
};

} // namespace nvtest
