// A model of numbered values and an atom that sets one of them, for the tests of steps, the operator and the
// undo list without a score. Every execution is written to the model's journal.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"

#include <map>
#include <string>
#include <vector>

namespace nvtest {

struct CValueModel {
    std::map<unsigned, int> values;
    std::vector<std::string> journal;
    // Atoms alive now, to see that what is refused or joined is deleted.
    int liveAtoms = 0;
};

// Sets value `key` from oldValue to newValue. A key that the model does not hold is a missing target. With a
// join kind, an atom of the same kind and key whose old value is this one's new value joins into it.
class CSetValueAtom : public nv::CAtomOperation {
public:
    CSetValueAtom(CValueModel* model, unsigned key, int oldValue, int newValue, unsigned kind = nv::okNone)
        : m_pModel(model), m_nKey(key), m_nOld(oldValue), m_nNew(newValue) {
        SetKind(kind);
        ++m_pModel->liveAtoms;
    }
    ~CSetValueAtom() override { --m_pModel->liveAtoms; }

    void SetDocument(nv::IOperationDocument* document) override { m_pDocument = document; }
    bool Execute() override {
        auto it = m_pModel->values.find(m_nKey);
        if (it == m_pModel->values.end()) {
            m_pModel->journal.push_back("miss " + std::to_string(m_nKey));
            return false;
        }
        it->second = m_nNew;
        m_pModel->journal.push_back(std::to_string(m_nKey) + ":" + std::to_string(m_nOld) + ">" +
                                    std::to_string(m_nNew));
        return true;
    }
    nv::COperation* CreateInverted() override { return new CSetValueAtom(m_pModel, m_nKey, m_nNew, m_nOld, GetKind()); }
    bool IsJoinableWith(nv::COperation* other) override {
        auto* atom = dynamic_cast<CSetValueAtom*>(other);
        return atom != nullptr && atom->GetKind() == GetKind() && IsTheSameKind(atom) && atom->m_nKey == m_nKey &&
               atom->m_nOld == m_nNew;
    }
    bool JoinWith(nv::COperation* other) override {
        auto* atom = static_cast<CSetValueAtom*>(other);
        m_nNew = atom->m_nNew;
        delete atom;
        return true;
    }

    unsigned Key() const { return m_nKey; }
    int Old() const { return m_nOld; }
    int New() const { return m_nNew; }
    nv::IOperationDocument* Document() const { return m_pDocument; }

private:
    CValueModel* m_pModel;
    unsigned m_nKey;
    int m_nOld;
    int m_nNew;
    nv::IOperationDocument* m_pDocument = nullptr;
};

// A document that has no models and counts how often it was marked modified.
class CValueDocument : public nv::IOperationDocument {
public:
    nv::CScore* GetScore() override { return nullptr; }
    nv::CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool modified) override {
        m_bModified = modified;
        ++m_nModifiedCalls;
    }
    bool m_bModified = false;
    int m_nModifiedCalls = 0;
};

} // namespace nvtest
