// A stand-in for the user interface's dialogs of the editing context: answers the new-part question with the
// records it holds (or with Cancel), and counts the questions. Install it for the length of a test.
#pragma once

#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Pagging/ScoreDialogs.h"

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

    bool ok = true;
    int asked = 0;
    nv::CPageInfo m_page;
    nv::CScoreSetup m_setup;
    nv::CSystemSetup m_staffSetup;
    nv::CPageInfoManager m_templates;
};

} // namespace nvtest
