#include "Source/Mac/MacOthers/System/MacCurrentMessage.h"

#include "Source/Mac/MacMFC/WinApi/Messages.h"

namespace nv {

CMacCurrentMessage* CMacCurrentMessage::sm_pCurrent = nullptr;

CMacCurrentMessage::CMacCurrentMessage(const tagMSG* pMsg) : m_pMsg(pMsg), m_pPrevious(sm_pCurrent) {
    sm_pCurrent = this;
}

CMacCurrentMessage::~CMacCurrentMessage() {
    sm_pCurrent = m_pPrevious;
}

tagMSG* CMacCurrentMessage::Get() {
    // The record belongs to the dispatcher; callers of the Win32 shape get it without const.
    return sm_pCurrent ? const_cast<tagMSG*>(sm_pCurrent->m_pMsg) : nullptr;
}

} // namespace nv
