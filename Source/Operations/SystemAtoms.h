// Score atoms on a bar's own values (its favourite width, one favourite layout parameter, its multi-bar rest) and
// the exchange of two measures between cells of a part. Path: part and bar (for the exchange: part, the first
// cell's bar and row; the second cell's ids are values of the atom). Each holds the old and the new value.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <vector>

namespace nv {

// The favourite width (0 or less makes 1). A resize of the same bar that starts at this one's new width joins it.
class COpSystemResize : public CScoreAtomOperation {
public:
    COpSystemResize(CSystem* bar, int width);
    COpSystemResize(const unsigned* ids, int newWidth, int oldWidth);

    bool Execute() override;
    COperation* CreateInverted() override;
    bool IsJoinableWith(COperation* other) override;
    bool JoinWith(COperation* other) override;

    static void DoIt(CSystem* bar, int width);

private:
    int m_nNewWidth;
    int m_nOldWidth;
};

// One favourite layout parameter of a bar.
class COpSystemFavSysParam : public CScoreAtomOperation {
public:
    COpSystemFavSysParam(CSystem* bar, CSystem::system_param param, int value);
    COpSystemFavSysParam(const unsigned* ids, CSystem::system_param param, int newValue, int oldValue);

    bool Execute() override;
    COperation* CreateInverted() override;
    bool CanRestoreObjects() const override { return false; }

    static void DoIt(CSystem* bar, CSystem::system_param param, int value);

private:
    CSystem::system_param m_eParam;
    int m_nNewValue;
    int m_nOldValue;
};

// The multi-bar rest count of a bar.
class COpSystemSetMultiRest : public CScoreAtomOperation {
public:
    COpSystemSetMultiRest(CSystem* bar, int count);
    COpSystemSetMultiRest(const unsigned* ids, int newCount, int oldCount);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CSystem* bar, int count);

private:
    int m_nNewCount;
    int m_nOldCount;
};

// The measure of row a in bar A and the measure of row b in bar B change places. Its own inverse, which also puts
// the staff-name events that stayed in their cells back where they stood among their measures' symbols.
class COpSwapMeasures : public CScoreAtomOperation {
public:
    COpSwapMeasures(CStaff* a, CSystem* barA, CStaff* b, CSystem* barB);
    COpSwapMeasures(const unsigned* ids, unsigned staffB, unsigned barB,
                    std::vector<CSystemManager::CMovedSymbol> restore = {});

    // False when one of the four objects is gone.
    bool Execute() override;
    COperation* CreateInverted() override;

    // The raw swap; the name events that changed measures are added to moved (when given).
    static void DoIt(CStaff* a, CSystem* barA, CStaff* b, CSystem* barB,
                     std::vector<CSystemManager::CMovedSymbol>* moved = nullptr);

private:
    unsigned m_nStaffB;
    unsigned m_nBarB;
    // What the last execution moved, and (in an inverse) the places to give those symbols back.
    std::vector<CSystemManager::CMovedSymbol> m_Moved;
    std::vector<CSystemManager::CMovedSymbol> m_Restore;
};

} // namespace nv
