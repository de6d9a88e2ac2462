// The message record the framework is dispatching, so that window code can ask for it (CWnd::GetCurrentMessage).
// Records nest strictly: each one is made on the stack around one dispatch and restores the previous one when it
// goes. User-interface thread only.
#pragma once

namespace nv {

struct tagMSG;

class CMacCurrentMessage {
public:
    // Becomes the current message, keeping the previous one.
    explicit CMacCurrentMessage(const tagMSG* pMsg);
    // Makes the previous one current again.
    ~CMacCurrentMessage();
    CMacCurrentMessage(const CMacCurrentMessage&) = delete;
    CMacCurrentMessage& operator=(const CMacCurrentMessage&) = delete;

    // The innermost message record, or null outside any dispatch.
    static tagMSG* Get();

private:
    const tagMSG* m_pMsg;
    CMacCurrentMessage* m_pPrevious;

    static CMacCurrentMessage* sm_pCurrent;
};

} // namespace nv
